// TZWPageControl: a page control that refuses to change page while one of its data sources'
// data sets is being edited, or to leave the first page while the master query is empty.
#pragma once

#include <QPointer>
#include <QTabWidget>
#include <array>
#include <functional>

namespace db {
class DataSource;
}
class TZWQuery;

class TZWPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TZWPageControl(QWidget* parent = nullptr);

    std::array<QPointer<db::DataSource>, 7> DataSources; // DataSource1 to DataSource7
    QPointer<TZWQuery> QyMaster;
    // The window's own changing handler, asked last.
    std::function<void(bool& allowChange)> OnChanging;

    // Puts the guard in front of the page changes and shows the hand cursor.
    void HookChanging();
    // Whether leaving the current page is allowed.
    bool PageChanging();

    // Changes to the page when the guard allows it.
    void SetActivePage(int index);

private:
    bool hooked_ = false;
};
