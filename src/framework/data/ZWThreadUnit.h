// TZWThread: shows the progress window while a long operation works. No second thread runs:
// the operation keeps working in the calling code, moves the bar and, when it may be
// stopped, asks between its steps whether Stop was pressed; asking also lets the window
// repaint and react. While the window is shown it is modal, so nothing else of the program
// can start work meanwhile, and a second start while one runs is refused.
#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class TThreadForm;

enum TOptionKind { crCopy, crDelete, crFind };

// The window holder: makes the window and shows it with the chosen animation.
class TMyThread {
public:
    TMyThread();
    ~TMyThread();
    TMyThread(const TMyThread&) = delete;
    TMyThread& operator=(const TMyThread&) = delete;

    TThreadForm* Form() const { return form_; }
    std::array<bool, 3> BarVisible{};
    TOptionKind Kind = crCopy;
    // Chooses the animation, starts it and shows the window.
    void Execute();

private:
    QPointer<TThreadForm> form_;
};

class TZWThread {
public:
    TZWThread() = default;
    ~TZWThread();
    TZWThread(const TZWThread&) = delete;
    TZWThread& operator=(const TZWThread&) = delete;

    QString Caption;
    TOptionKind Kind = crCopy;
    bool CanStop = false;
    bool Active() const { return active_; }

    // Shows the window; false, doing nothing, while this or another progress window is shown.
    bool Start();
    // Closes the window; may be called any number of times.
    void Stop();
    void SetMax(int maximum);
    void SetPosition(int position);
    // Processes pending events, then answers the stop flag (false without window).
    bool StopRequested();

    bool ProgressBar1() const { return barVisible(0); }
    bool ProgressBar2() const { return barVisible(1); }
    bool ProgressBar3() const { return barVisible(2); }
    void SetProgressBar1(bool visible) { setBarVisible(0, visible); }
    void SetProgressBar2(bool visible) { setBarVisible(1, visible); }
    void SetProgressBar3(bool visible) { setBarVisible(2, visible); }

    // The shown window, or nullptr.
    TThreadForm* Form() const;

    // The window's height with and without the Stop button.
    static constexpr int StopHeight = 194;
    static constexpr int PlainHeight = 158;

private:
    bool barVisible(int bar) const;
    void setBarVisible(int bar, bool visible);

    std::unique_ptr<TMyThread> holder_;
    std::array<bool, 3> visible_{};
    std::array<int, 3> maximum_{};
    bool active_ = false;
    bool cursorSet_ = false;
};
