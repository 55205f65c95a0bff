// What the list and tree view tests share: an application whose features the test sets, a frame
// that holds the views, and a hierarchy over a small folder tree that the test describes and
// whose reads it logs.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/hierarchy/hierarchy.h"
#include "framework/views/items/node_constructors.h"
#include "platform/mfc/frame.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace browsertest {

class App : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool IsFeatureEnabled(const int32_t* id) override { return id && features.count(*id); }
    bool HasBehaviour(const int32_t* id) override { return id && behaviours.count(*id); }
    std::set<int32_t> features;
    std::set<int32_t> behaviours;
};

// Folders by name with their child folders and objects, in load order; "children X" is logged
// whenever the level of X is read.
struct Store {
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::vector<std::string>> objects;
    std::vector<std::string> log;
    std::map<std::string, uint32_t> colours; // thumbnails of objects, ARGB
    // Commands offered to the nodes' data: "name@viewer", with "*" when offered as the selection
    // (the viewer as the test names it in viewerNames); a node takes the command takes[name] names.
    std::vector<std::string> offers;
    std::map<const void*, std::string> viewerNames;
    std::map<std::string, uint32_t> takes;
};

class Data : public hierarchy::CHierNodeMemoryImpl {
public:
    Data(Store& store, const std::string& name, bool isObject);
    bool LoadChildren(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) override;
    bool LoadObjects(hierarchy::CHierNodeBase* node, hierarchy::NodeList& out) override;
    bool MayHaveChildren() override { return true; }
    CString GetReferenceText() override { return CString(("ref:" + name_).c_str()); }
    bool GetReference(CString& out) override;
    Gdiplus::Image* GetImage() override;
    void GetGUID(GUID& guid) override;
    bool IsWritable() override { return true; }
    bool CanModify() override { return true; }
    bool DeleteStored(bool, hierarchy::CHierNodeInterface*) override { return true; }
    bool MoveStored(bool, hierarchy::CHierNodeInterface*, hierarchy::CHierNodeInterface*) override {
        return true;
    }
    bool HandleCommand(uint32_t command, CQFHierarchyViewer* viewer, bool selection) override;

private:
    Store& store_;
    std::string name_;
};

// The tree items are node tree items; list rows are node list items.
class Constructor : public CQFNodeConstructorImpl {
public:
    CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) override;
    CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase* node) override;
};

class BrowserTest : public ::testing::Test {
protected:
    BrowserTest();
    ~BrowserTest() override;

    // The hierarchy over store_.
    void Build();
    hierarchy::CHierNodeBase* Find(const std::string& path); // "A/A1"
    static std::string Name(hierarchy::CHierNodeBase* node);

    App app_;
    CFrameWnd* frame_ = new CFrameWnd;
    Store store_;
    hierarchy::CRef<hierarchy::CHierarchy> tree_;
};

} // namespace browsertest
