// The frame the archive list windows with a type tree share: the tree down the left, and
// beside it the find caption over the grid and the bar of buttons under it, centred.
#pragma once

#include <QString>
#include <vector>

class QTreeWidgetItem;
class QWidget;
class TZWTreeView;

namespace records {
class RecordList;
}

inline constexpr int TreeWidth = 220;
inline constexpr int CaptionHeight = 24;
inline constexpr int ButtonBarHeight = 34;

struct TreeListFrame {
    QWidget* client;   // the window's client panel
    QWidget* tree;
    QWidget* right;    // beside the tree
    QWidget* caption;  // the find caption
    std::vector<QWidget*> gridArea; // the grid and what stands in its place
    QWidget* bar;      // under the grid
    QWidget* buttons;  // in the bar, centred
};

// Fits the frame to the window's size.
void LayOutTreeList(const TreeListFrame& frame, QWidget* window);
// Centres the buttons in the bar.
void CentreButtons(const TreeListFrame& frame);
