// The frame of the list windows with a type tree.
#include "TreeListFrame.h"

#include <QTreeWidgetItem>
#include <QWidget>

#include "framework/controls/ZWTreeViewUnit.h"
#include "records/lists/CodeTree.h"
#include "records/lists/RecordList.h"

// Places the widgets from the window's size and the client panel's top, so it can run again after
// each resize. CentreButtons comes last because it needs the bar's new width.
void LayOutTreeList(const TreeListFrame& frame, QWidget* window)
{
    const int width = window->width();
    const int height = window->height() - frame.client->y();
    frame.client->setGeometry(0, frame.client->y(), width, height);
    frame.tree->setGeometry(0, 0, TreeWidth, height);
    frame.right->setGeometry(TreeWidth + 2, 0, width - TreeWidth - 2, height);
    // A height of 600 leaves 600 - 24 - 34 = 542 for the grid.
    const int gridHeight = height - CaptionHeight - ButtonBarHeight;
    frame.caption->setGeometry(5, 2, frame.right->width() - 10, CaptionHeight - 4);
    for (QWidget* area : frame.gridArea)
        area->setGeometry(0, CaptionHeight, frame.right->width(), gridHeight);
    frame.bar->setGeometry(0, CaptionHeight + gridHeight, frame.right->width(), ButtonBarHeight);
    CentreButtons(frame);
}

void CentreButtons(const TreeListFrame& frame)
{
    // The added 1 rounds an odd gap up: 401 - 300 gives 51, not 50.
    frame.buttons->move((frame.bar->width() - frame.buttons->width() + 1) / 2, 0);
}
