// What the view item tests share: an application whose features and behaviours the test sets,
// the English language library (the items' strings and the picture dialog's template), a main
// frame, an object database with a material root, and a list control in a popup that stands in
// for the item list view (two image lists, the folder overlay, rows filled by their items).
#pragma once

#include "framework/hierarchy/db_nodes.h"
#include "framework/views/items/node_constructors.h"
#include "persistence/db/database_impl.h"
#include "platform/mfc/frame.h"
#include "tests/framework/dialogs/files/file_dialog_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace itemstest {

// The application whose features and behaviours the test sets.
using CItemsTestApp = wq5test::CFileDialogTestApp;

// A list control with large and small image lists of the thumbnail sizes; overlay 1 is a folder
// mark. Rows are inserted with their item's FillItem, as the item list view does.
class ListHost : public CItemListHost {
public:
    ListHost(HWND parent, DWORD style, int width, int height);
    ~ListHost();
    HWND GetListWindow() override { return list_; }
    int AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored, int width,
                 int height) override;
    void UpdateItem(CListViewItem* item) override { ++updates; }
    hierarchy::CHierNodeBase* GetLastAddedNode() override { return lastAdded; }
    void ClearLastAddedNode() override { lastAdded = nullptr; }

    // Takes the item; answers its row.
    int Insert(CListViewItem* item);
    int Rows() const;
    UINT StateOf(int row) const;
    int ImageOf(int row) const;
    HIMAGELIST Large() const { return large_; }

    int updates = 0;
    hierarchy::CHierNodeBase* lastAdded = nullptr;

private:
    HWND list_ = nullptr;
    HIMAGELIST large_ = nullptr;
    HIMAGELIST small_ = nullptr;
    std::vector<std::unique_ptr<CListViewItem>> items_;
};

class ItemsTest : public ::testing::Test {
protected:
    ItemsTest();
    ~ItemsTest() override;

    // A material root with folder A (holding object Oak) and object Beech in the root.
    void Populate();
    void Build();
    hierarchy::CHierNodeBase* Child(hierarchy::CHierNodeBase* node, const char* name);
    hierarchy::CRef<hierarchy::CHierNodeBase> Object(hierarchy::CHierNodeBase* folder, const char* name);
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

    wq5test::TempDir dir_;
    CItemsTestApp app_;
    CFrameWnd* frame_ = new CFrameWnd;
    HMODULE language_ = nullptr;
    std::string dbPath_;
    CQDBDatabaseImpl* db_ = nullptr;
    hierarchy::CRef<hierarchy::CHierarchy> tree_;
    CQDBDatabase::DBObjID root_, a_, oak_, beech_;
};

} // namespace itemstest
