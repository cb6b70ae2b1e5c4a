// A paint device that records the texts painted on it.
#include "PaintedTexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <algorithm>

namespace test {

namespace {

// Claiming all features leaves transforms to the engine: text positions arrive in the painter's
// own coordinates, so the latest transform has to be kept here and applied to each text.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(AllFeatures) {}

    std::vector<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The state carries only what changed, so the transform is read just when its flag is set and
    // otherwise stays as it was.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    // Only texts are recorded; every shape ends in one of these two.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // The point given is the left end of the baseline, so the top lies one ascent above it:
        // baseline 20, ascent 12 and descent 3 give a rectangle from 8 to 23.
        const QRectF rect(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), transform_.mapRect(rect)});
    }
    Type type() const override { return User; }

private:
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& widget) : widget_(widget) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const yet must hand out an engine that painting changes.
    mutable RecordingEngine engine;

protected:
    // The widget's own size and resolution, so its fonts measure as on screen.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return widget_.width();
        case PdmHeight: return widget_.height();
        case PdmWidthMM: return widget_.widthMM();
        case PdmHeightMM: return widget_.heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX: return widget_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return widget_.logicalDpiY();
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // This ratio is asked for as a scaled integer; the bare scale stands for 1, in step with
        // the plain ratio above.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    const QWidget& widget_;
};

} // namespace

std::vector<PaintedText> PaintedTexts(QWidget& widget)
{
    RecordingDevice device(widget);
    widget.render(&device);
    // The list is copied out, since the engine goes with the local device.
    return device.engine.texts;
}

PaintedText PaintedTextIn(const std::vector<PaintedText>& texts, const QRect& rect)
{
    // Pointers are sorted, so the caller's list keeps its order. Only left edges count: texts on
    // different lines inside the rectangle are mixed by them.
    std::vector<const PaintedText*> inside;
    for (const PaintedText& text : texts)
        if (rect.contains(text.rect.center().toPoint()))
            inside.push_back(&text);
    std::sort(inside.begin(), inside.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    PaintedText joined;
    for (const PaintedText* text : inside) {
        joined.text += text->text;
        joined.rect = joined.rect.isNull() ? text->rect : joined.rect.united(text->rect);
    }
    // With nothing inside, the text is empty and the rectangle null.
    return joined;
}

} // namespace test
