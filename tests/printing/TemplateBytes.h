// Template streams built by hand, field by field in the order the format gives, for the
// reader's and writer's tests. A cell's derived geometry is given as the grid computes it
// with the fixed measurer for a cell of one line of default height.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct CellBytes {
    std::int32_t left = 77;
    std::int32_t width = 100;
    std::int32_t top = 77;     // the line's top
    std::int32_t height = 20;  // the line's height (and the cell's need)
    std::int32_t areaHeight = 0; // an owner's whole merged height (0: its own line)
    std::int32_t mergedTextHeight = 0;
    std::int32_t indexInLine = 0;
    QString text = {};
    QString displayFormat = {};
    QByteArray picture = {}; // a BMP file image, or empty
    std::int32_t ownerLine = -1, ownerCell = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> slaves = {};
};

struct LineBytes {
    std::int32_t top = 77;
    std::int32_t height = 20;
    std::vector<CellBytes> cells;
};

struct TemplateBytes {
    std::uint16_t magic = 0xAA57;
    std::int32_t scale = 100;
    std::vector<LineBytes> lines;
    std::int32_t paperSize = 9, orientation = 1, paperLength = 2970, paperWidth = 2100, firstFooterLine = 0;

    QByteArray bytes() const;
};

// Little-endian pieces.
QByteArray int32Bytes(std::int32_t value);
QByteArray gbkBytes(const QString& text);
// A 2 x 2 picture (red, green / blue, white) as an uncompressed 24-bit BMP file image.
QByteArray twoByTwoBitmap();
