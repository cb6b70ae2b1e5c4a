// TColorForm: the text and background colours for the selected cells, shown on a sample
// panel (white with the window-text colour until the user chooses).
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QToolButton;
class TReportControl;

class TColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget* owner = nullptr);

    QLabel* Panel1;
    QToolButton* SpeedButton1; // "前景色"
    QToolButton* SpeedButton2; // "背景色"

    // The sample's colours, as $00BBGGRR values (or the symbolic window-text colour).
    std::uint32_t TextColour() const { return textColour_; }
    std::uint32_t BackColour() const { return backColour_; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Apply(TReportControl& grid) const;

private:
    void showSample();

    std::uint32_t textColour_;
    std::uint32_t backColour_;
};
