/*
 * Provides a real list control that serves as image host for list items, and a fixture with a
 * small object database to fill it from. ItemsTest opens the database, Populate writes a root, a
 * folder and two objects, and Build makes a hierarchy that reads them. Items made for its nodes go
 * to ListHost::Insert, which lets each one fill its row before the control receives it. The two
 * image lists are shared by all rows of a host.
 */
#include "tests/framework/views/items/items_fixture.h"

#include "platform/gdi/gdi.h"
#include "platform/win32/modules.h"
#include "tests/persistence/db/db_fixture.h"

namespace itemstest {

namespace {
constexpr uint32_t kDb = 7;
// Populate stores the root under this number and Build asks for the same one, so the two must stay
// equal.
constexpr uint32_t kMaterialRoot = 7;

// A 4 x 4 picture of one colour.
std::unique_ptr<Gdiplus::Bitmap> Picture(Gdiplus::ARGB colour = 0xFF3060C0) {
    auto picture = std::make_unique<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(picture.get());
    graphics.Clear(Gdiplus::Color(colour));
    return picture;
}
} // namespace

ListHost::ListHost(HWND parent, DWORD style, int width, int height) {
    InitCommonControls();
    list_ = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, parent,
                            nullptr, nullptr, nullptr);
    const CSize big = GetThumbnailSize(true);
    const CSize little = GetThumbnailSize(false);
    large_ = ImageList_Create(big.cx, big.cy, ILC_COLOR32, 16, 16);
    small_ = ImageList_Create(little.cx, little.cy, ILC_COLOR32, 16, 16);
    // The folder mark: a yellow tab in the lower left corner.
    Gdiplus::Bitmap mark(big.cx, big.cy, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the drawing before the bitmap is converted. With a cell height of
        // cy the tab covers x 2 to 24 and y cy - 18 to cy - 2, so the icon list test's sample
        // point (8, cy - 10) falls inside it.
        Gdiplus::Graphics graphics(&mark);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        Gdiplus::SolidBrush yellow(Gdiplus::Color(255, 240, 200, 40));
        graphics.FillRectangle(&yellow, 2, big.cy - 18, 22, 16);
        Gdiplus::Pen edge(Gdiplus::Color(255, 120, 90, 0), 1.0f);
        graphics.DrawRectangle(&edge, 2, big.cy - 18, 22, 16);
    }
    HBITMAP bits = nullptr;
    mark.GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bits);
    // The mark is the first image added and takes index 0, so the pictures in the large list start
    // at 1. The icon list test relies on this when it expects image row + 1.
    const int index = ImageList_Add(large_, bits, nullptr);
    DeleteObject(bits);
    ImageList_SetOverlayImage(large_, index, 1);
    SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
    SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
}

ListHost::~ListHost() {
    if (IsWindow(list_)) {
        DestroyWindow(list_);
    }
    ImageList_Destroy(large_);
    ImageList_Destroy(small_);
}

// Scales the picture to fit the box with its proportions kept, centres it in a transparent cell
// and returns the new image index, or -1 without a picture. Width or height 0 means the cell's own
// size.
int ListHost::AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool, int width,
                       int height) {
    if (picture == nullptr) {
        return -1;
    }
    const CSize cell = GetThumbnailSize(large);
    const int boxWidth = width != 0 ? width : cell.cx;
    const int boxHeight = height != 0 ? height : cell.cy;
    const int pictureWidth = static_cast<int>(picture->GetWidth());
    const int pictureHeight = static_cast<int>(picture->GetHeight());
    int w = boxWidth;
    int h = boxHeight;
    // Cross-multiplying compares the proportions without fractions. In a 100 x 100 box a 100 x 200
    // picture gives 10000 < 20000, so w becomes 50 and h stays 100; a 200 x 100 picture takes the
    // other branch and becomes 100 x 50.
    if (pictureWidth * boxHeight < pictureHeight * boxWidth) {
        w = pictureWidth * boxHeight / std::max(pictureHeight, 1);
    } else {
        h = pictureHeight * boxWidth / std::max(pictureWidth, 1);
    }
    // The bitmap has the size of the cell even if the box differs, because every image in a list
    // has the same size.
    Gdiplus::Bitmap cellBitmap(cell.cx, cell.cy, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&cellBitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.DrawImage(picture, (cell.cx - w) / 2, (cell.cy - h) / 2, w, h);
    }
    HBITMAP bits = nullptr;
    cellBitmap.GetHBITMAP(Gdiplus::Color(background), &bits);
    const int index = ImageList_Add(large ? large_ : small_, bits, nullptr);
    // The image list keeps its own copy of the bits, so the handle is released here.
    DeleteObject(bits);
    return index;
}

int ListHost::Insert(CListViewItem* item) {
    items_.emplace_back(item);
    LVITEMA row{};
    row.mask = LVIF_PARAM;
    // The current row count as index appends the row at the end.
    row.iItem = Rows();
    row.lParam = reinterpret_cast<LPARAM>(item);
    // The buffer must last until the insert message below, since the row may point into it; the
    // control copies the text during that call.
    char buffer[260] = {};
    item->FillItem(row, this, buffer, sizeof buffer);
    if (item->GetNode() != nullptr) {
        lastAdded = item->GetNode();
    }
    return static_cast<int>(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
}

int ListHost::Rows() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

// Returns just the overlay bits: overlay 1, the folder mark, reads as 1 << 8, or 0x100, and a row
// without overlay as 0.
UINT ListHost::StateOf(int row) const {
    return static_cast<UINT>(
        SendMessageA(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_OVERLAYMASK));
}

int ListHost::ImageOf(int row) const {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

ItemsTest::ItemsTest() {
    language_ = LoadLibraryExA(WQ5_LANGUAGE_1033, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language_));
    frame_->Create(nullptr, "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    app_.m_pMainWnd = frame_;
    dbPath_ = Path("objects.mdb");
    // The database file has to exist before it is opened, and both calls take the same database
    // number.
    wq5test::MakeObjectDatabase(dbPath_, kDb, "Catalogue", 1, 31);
    db_ = CQDBDatabaseImpl::Open(kDb, nullptr, dbPath_.c_str(), 0x0409, false, 31);
}

ItemsTest::~ItemsTest() {
    // The hierarchy was built over db_, so it is let go before the database is released.
    tree_.Reset();
    if (db_ != nullptr) {
        db_->Release();
    }
    frame_->DestroyWindow();
    AfxSetResourceHandle(nullptr);
    if (language_ != nullptr) {
        FreeLibrary(language_);
    }
}

void ItemsTest::Populate() {
    ASSERT_NE(db_, nullptr);
    // Each call fills in the id that later calls use as parent: Oak ends up in folder A, Beech
    // directly under the root.
    ASSERT_TRUE(db_->AddRoot(root_, kMaterialRoot, "Materials", nullptr, nullptr));
    auto picture = Picture();
    ASSERT_TRUE(db_->AddHierNode(a_, root_, "A", picture.get(), nullptr));
    ASSERT_TRUE(db_->AddObject(oak_, a_, "Oak", picture.get(), nullptr));
    ASSERT_TRUE(db_->AddObject(beech_, root_, "Beech", picture.get(), nullptr));
}

void ItemsTest::Build() {
    // A second call replaces the tree with a new one over the same database, which lets a test
    // check what was really stored.
    tree_ = hierarchy::CreateHierarchy(
        hierarchy::CreateHierNodeConstrDB(db_, kMaterialRoot, "Materials", false, nullptr));
    ASSERT_TRUE(tree_);
}

hierarchy::CHierNodeBase* ItemsTest::Child(hierarchy::CHierNodeBase* node, const char* name) {
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        if ((*it)->GetData()->GetName() == CString(name)) {
            return it->Get();
        }
    }
    return nullptr;
}

// Returns a counted reference, so the object stays alive after the local list is gone; the
// reference is empty if no name matches.
hierarchy::CRef<hierarchy::CHierNodeBase> ItemsTest::Object(hierarchy::CHierNodeBase* folder,
                                                            const char* name) {
    hierarchy::NodeList objects;
    folder->GetObjects(objects);
    for (auto& object : objects) {
        if (object->GetData()->GetName() == CString(name)) {
            return object;
        }
    }
    return {};
}

} // namespace itemstest
