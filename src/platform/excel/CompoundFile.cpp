// libgsf reads the compound file's sector chains and directory; the stream it hands over
// is copied out in bounded chunks, never by a size the directory merely claims.
#include "CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <cstdint>
#include <memory>

#include "platform/excel/Error.h"

namespace excel {

namespace {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using InputPtr = std::unique_ptr<GsfInput, Unref>;
using InfilePtr = std::unique_ptr<GsfInfile, Unref>;

InputPtr child(GsfInfile* root, const char* name)
{
    return InputPtr(gsf_infile_child_by_name(root, name));
}

// Whether the file's directory names a stream, even one libgsf passed over as broken.
bool mentions(const QByteArray& file, const char* name)
{
    QByteArray utf16;
    for (const char* c = name; *c; ++c)
        utf16.append(*c).append('\0');
    return file.contains(utf16 + QByteArray(2, '\0')); // as a directory entry ends it
}

uint32_t littleEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the root entry, the first of the first directory sector, names siblings. A
// sound file never does; libgsf reads them into entries it never frees.
bool rootHasSiblings(const QByteArray& file)
{
    constexpr qsizetype HeaderSize = 512, EntrySize = 128;
    constexpr uint32_t NoStream = 0xFFFFFFFF;
    if (file.size() < HeaderSize)
        return false;
    const int shift = uint8_t(file[0x1E]) | uint8_t(file[0x1F]) << 8;
    if (shift < 7 || shift > 16)
        return false; // libgsf refuses the file itself
    const qint64 offset = (qint64(littleEndian32(file, 0x30)) + 1) << shift;
    if (offset + EntrySize > file.size())
        return false;
    for (const qsizetype link : {0x44, 0x48}) {
        const uint32_t sibling = littleEndian32(file, qsizetype(offset) + link);
        if (sibling != NoStream && sibling != 0) // 0, the root itself, libgsf passes over
            return true;
    }
    return false;
}

// libgsf reports broken directory entries and sectors on the console as well as by leaving
// them out; the reader's own error says it. Its messages come in its two domains and, from
// the parts of it that name none, in the default one (nullptr); the program itself logs
// nothing through GLib.
void quietLibgsf()
{
    static const bool once = [] {
        for (const char* domain : {"libgsf", "libgsf:msole", static_cast<const char*>(nullptr)})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)once;
}

QByteArray readAll(GsfInput* input, qsizetype limit, const QString& fileName)
{
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > limit)
        throw Error(Error::Damaged, fileName, QStringLiteral("stream size"));
    QByteArray bytes;
    constexpr gsf_off_t Chunk = 1 << 16;
    for (gsf_off_t done = 0; done < size;) {
        const gsf_off_t step = std::min(Chunk, size - done);
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(step));
        if (!gsf_input_read(input, size_t(step), reinterpret_cast<guint8*>(bytes.data() + at)))
            throw Error(Error::Damaged, fileName, QStringLiteral("stream"));
        done += step;
    }
    return bytes;
}

} // namespace

QByteArray workbookStream(const QByteArray& file, const QString& fileName)
{
    quietLibgsf();
    if (rootHasSiblings(file))
        throw Error(Error::Damaged, fileName, QStringLiteral("compound file directory"));
    InputPtr input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* error = nullptr;
    InfilePtr root(gsf_infile_msole_new(input.get(), &error));
    if (!root) {
        if (error)
            g_error_free(error);
        throw Error(Error::Damaged, fileName, QStringLiteral("compound file"));
    }
    for (const char* name : {"Workbook", "Book"}) {
        if (InputPtr stream = child(root.get(), name))
            return readAll(stream.get(), file.size(), fileName);
    }
    if (mentions(file, "EncryptedPackage"))
        throw Error(Error::Protected, fileName);
    if (mentions(file, "Workbook") || mentions(file, "Book"))
        throw Error(Error::Damaged, fileName, QStringLiteral("workbook stream"));
    throw Error(Error::NotWorkbook, fileName);
}

} // namespace excel
