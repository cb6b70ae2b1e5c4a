// TZWTreeView: the tree of coded records (archive types, year classes, departments) whose
// children are read from the database only when a node is first expanded. The window sets,
// level by level, the statements that list a node's children and count them; a node that
// may have children carries the placeholder child "temp" until it is expanded.
#pragma once

#include <QColor>
#include <QTreeWidget>
#include <functional>

// The data of every node; all of a tree's records form one list, the newest at its head.
struct TTreeData {
    TTreeData* previous = nullptr;
    TTreeData* next = nullptr;
    QString id;
    QString name;
};

class TZWTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TZWTreeView(QWidget* parent = nullptr);
    ~TZWTreeView() override;

    QString DataBaseName;
    QColor SelectColor() const { return selectColor_; }
    void SetSelectColor(const QColor& colour);
    // The next change of the selected node does not reach OnChange; the flag then clears.
    bool SetColor = false;
    QString RootID;
    QString RootName;
    bool ImageByLevel = false;

    // The window's handlers: OnExpanding sets the node queries for the level of the node.
    std::function<void(QTreeWidgetItem* node)> OnExpanding;
    std::function<void(QTreeWidgetItem* node)> OnChange;

    enum QueryKind { ChildQuery = 0, CountQuery = 1 };
    void SetNodeQuery(int kind, const QString& sqlHead, int padWidth, const QString& captionSuffix,
                      const QString& keyKind, const QString& sqlTail);
    void HookEvents();
    void BuildRoot();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TTreeData* data, const QString& id, const QString& caption);
    void LoadChildren(QTreeWidgetItem* node);
    QTreeWidgetItem* AddChildNode(QTreeWidgetItem* parent, const QString& name, const QString& id);
    bool DeleteNode(QTreeWidgetItem* node, bool force);
    void SetNodeTextByID(const QString& id, const QString& text);
    QTreeWidgetItem* FindNodeByID(const QString& id) const;
    QString GetNodeID(QTreeWidgetItem* node) const;
    QString GetNodeName(QTreeWidgetItem* node) const;
    void SetNodeName(QTreeWidgetItem* node, const QString& name);
    QString GetParentName(QTreeWidgetItem* node) const;
    bool ClearNodes();
    bool FreeNodeData();

    static bool IsPlaceholder(const QTreeWidgetItem* node);
    static TTreeData* NodeData(const QTreeWidgetItem* node);
    // The level of a node: 0 for the root (and for no node), 1 for its children, …
    static int NodeLevel(const QTreeWidgetItem* node);
    // 0 closed folder, 1 expanded folder, 2 leaf; with ImageByLevel the node's level.
    static int ImageIndex(const QTreeWidgetItem* node);
    // Gives the node that image (the window decides, say, what a collapsed node shows).
    void SetNodeImage(QTreeWidgetItem* node, int image);

private:
    struct NodeQuery {
        QString head, keyKind, tail, suffix;
        int padWidth = 0;
    };

    void expanded(QTreeWidgetItem* node);
    void currentChanged(QTreeWidgetItem* current);
    TTreeData* newData(const QString& id, const QString& name);
    void releaseData(TTreeData* data);
    void addPlaceholder(QTreeWidgetItem* node);
    bool countSaysChildren(const QString& id) const;
    QString statement(const NodeQuery& query, const QString& id) const;
    void setImageByChildren(QTreeWidgetItem* node);
    void deleteItem(QTreeWidgetItem* node);

    NodeQuery queries_[2];
    TTreeData* head_ = nullptr;
    QColor selectColor_;
    bool hooked_ = false;
};
