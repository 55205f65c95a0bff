// The common controls: image lists, list view, tree view, header, tab, up-down, track bar,
// progress bar and tooltips, with the window classes InitCommonControls(Ex) registers. The ANSI
// forms only (the layer's ANSI is UTF-8); the controls keep their items, tell their parent through
// WM_NOTIFY and paint in the classic look through WM_PAINT and WM_PRINTCLIENT.
#pragma once

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"

// ---------------------------------------------------------------------------------------------
// Initialisation
struct INITCOMMONCONTROLSEX {
    // Set this to sizeof(INITCOMMONCONTROLSEX) before calling InitCommonControlsEx. The size is
    // checked, so a record left at zero is refused even when its class bits are right. Two DWORD
    // fields make it 8.
    DWORD dwSize;
    // ICC_* bits joined with OR. List view and tab, for instance, are 0x01 | 0x08 = 0x09. Zero
    // asks for nothing and makes the call answer FALSE.
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001; // list view, header
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002; // tree view, tooltips
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;      // track bar, tooltips (and status and tool bars)
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;      // tab, tooltips
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
// Covers the low eight bits, so it contains the six single-class bits above, which together give
// 0x3F. ICC_STANDARD_CLASSES, 0x4000, lies outside this mask and has to be added separately.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;

// Registers every class (ICC_WIN95_CLASSES).
void InitCommonControls();
// FALSE for a null record, a wrong size or no class asked for.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Class names are the strings passed to CreateWindowEx and have to match the registered names
// exactly, since a window is created by looking the name up. They are inline so that files
// including this header share one definition of each.
inline constexpr const char* WC_LISTVIEWA = "SysListView32";
inline constexpr const char* WC_TREEVIEWA = "SysTreeView32";
inline constexpr const char* WC_HEADERA = "SysHeader32";
inline constexpr const char* WC_TABCONTROLA = "SysTabControl32";
inline constexpr const char* UPDOWN_CLASSA = "msctls_updown32";
inline constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";
inline constexpr const char* PROGRESS_CLASSA = "msctls_progress32";
inline constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";

// ---------------------------------------------------------------------------------------------
// Notifications (NMHDR itself comes with WM_NOTIFY from user32.h)

constexpr UINT NM_OUTOFMEMORY = 0u - 1;
// Notification codes count down from zero in unsigned arithmetic, which wraps by definition: 0u -
// 2 is 0xFFFFFFFE. They stay UINT so that they compare equal to NMHDR::code without a signed
// conversion.
constexpr UINT NM_CLICK = 0u - 2;
constexpr UINT NM_DBLCLK = 0u - 3;
constexpr UINT NM_RETURN = 0u - 4;
constexpr UINT NM_RCLICK = 0u - 5;
constexpr UINT NM_RDBLCLK = 0u - 6;
constexpr UINT NM_SETFOCUS = 0u - 7;
constexpr UINT NM_KILLFOCUS = 0u - 8;
constexpr UINT NM_CUSTOMDRAW = 0u - 12;
constexpr UINT NM_RELEASEDCAPTURE = 0u - 16;

// Custom draw: stages, answers and item states.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
// Item stages contain the bit of the matching whole-control stage: 0x10000 | 0x1 = 0x10001. A
// handler should therefore compare the complete value, because testing the CDDS_PREPAINT bit alone
// also matches the item stage.
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
// A modifier that is added to an item stage. A list view cell about to be painted is
// CDDS_ITEMPREPAINT | CDDS_SUBITEM = 0x30001, which differs from the 0x10001 of the whole row.
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NEWFONT = 0x02;
// Answers are bits and may be combined. This one tells the control that the parent has done the
// drawing itself, while CDRF_NEWFONT reports that another font was selected into the device
// context.
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
// Has the same value as CDRF_NOTIFYITEMDRAW, so the stage being answered decides the meaning. In
// reply to CDDS_PREPAINT, 0x20 asks for the item stages; in reply to CDDS_ITEMPREPAINT it asks for
// the sub-item stages.
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_FOCUS = 0x0010;
constexpr UINT CDIS_HOT = 0x0040;

struct NMCUSTOMDRAW {
    // The header has to stay the first member. WM_NOTIFY hands over a pointer to NMHDR, and the
    // receiver casts that same address to the larger record after looking at the code. The other
    // notification records here follow the same layout rule.
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    // What this identifies depends on the control that sent the notification: an item index for a
    // list view, an HTREEITEM for a tree view, or one of the TBCD_* parts for a track bar. Check
    // the sender before converting it.
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

// Common control messages.
constexpr UINT CCM_FIRST = 0x2000;
// Lies in the 0x2000 range shared by the common controls, outside the WM_USER numbers that each
// class uses for itself. PBM_SETBKCOLOR is this same message, 0x2001.
constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;

// Both special colours have 0xFF in the top byte, which an ordinary RGB COLORREF leaves at zero,
// so they cannot collide with a real colour. Compare against them before drawing: the low bytes of
// CLR_DEFAULT would otherwise read as black.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Text asked of the parent when it is shown.
inline LPSTR const LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1));
// Negative because real image indices start at 0. This one has the parent asked for the index
// through a display-info notification, while I_IMAGENONE states that the item has no image.
// Neither may be passed on as a position in an image list.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;

// ---------------------------------------------------------------------------------------------
// Image lists
struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;

// The mask flag occupies bit 0 and the colour depth the bits above it, so the two are joined with
// OR: a 32-bit list with masks is 0x20 | 0x01 = 0x21. The depth is one value, not a set of bits to
// combine.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
// The two blend strengths are also the values of ILD_FOCUS and ILD_SELECTED below, so a draw call
// cannot tell a request for a selected image from one for a 50 percent blend.
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
// Four bits, 8 to 11, that hold an overlay number. LVIS_OVERLAYMASK and TVIS_OVERLAYMASK cover the
// same bits, so the overlay part of an item's state can be joined to a draw style without
// shifting.
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT i) {
    // Overlay 1 becomes 0x100 and overlay 4 becomes 0x400. The argument is not masked: 16 would
    // give 0x1000, which is outside ILD_OVERLAYMASK and inside the state image bits of an item.
    return i << 8;
}
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    // Puts a state image number in bits 12 to 15, which LVIS_STATEIMAGEMASK and
    // TVIS_STATEIMAGEMASK cover. Zero means no state image, so numbers are one-based: with check
    // boxes, 1 (0x1000) is unchecked and 2 (0x2000) is checked. Values above 15 leave the field.
    return i << 12;
}

// A list of equally sized images, each with an optional mask (ILC_MASK); ILC_COLOR32 keeps the
// images' alpha. Images are copied in; the bitmaps given stay the caller's.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// A bitmap of one or more images side by side; the mask's set bits are transparent. Answers the
// index of the first image added, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask made from the pixels of the colour given.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 appends.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    // Index -1 is the append form, so this shares its result with ImageList_ReplaceIcon: the new
    // image's index, or -1 on failure.
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes them all.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Answers the colour that was set before, so a caller can restore it later. CLR_NONE stands for no
// background, which lets images with masks be drawn transparently.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Overlay 1..4 shows the image given; ILD_OVERLAYMASK / INDEXTOOVERLAYMASK asks for it in a draw.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// The style is an ILD_* value, optionally joined with an overlay number. ILD_TRANSPARENT |
// INDEXTOOVERLAYMASK(2), for example, is 0x201 and draws the image with overlay 2 on top.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Width and height follow the position, and zero for dx or dy stands for the full image size. The
// background and foreground colours also accept CLR_NONE and CLR_DEFAULT, the foreground being the
// colour used by the blend styles.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);
// Makes a new icon that belongs to the caller, who releases it with DestroyIcon. Destroying the
// image list does not release it.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// Produces a separate list with its own lifetime, so the copy and the original each need their own
// ImageList_Destroy.
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);

// Dragging: one drag image for the process, drawn into the locked window's surface, the pixels
// under it put back when it moves or hides.
BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot);
// Call this after ImageList_BeginDrag, which supplies the image and hotspot. The usual sequence is
// BeginDrag, DragEnter, any number of DragMove calls, DragLeave for the same window, then EndDrag.
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
// Hide the image with FALSE before repainting anything beneath it and show it again afterwards.
// Otherwise the pixels saved earlier would be put back over the new painting when the image next
// moves.
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The drag image and where it is (in the lock window's coordinates) and its hotspot.
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot);

// ---------------------------------------------------------------------------------------------
// Header ("SysHeader32")
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HIDDEN = 0x0008;

constexpr UINT HDI_WIDTH = 0x0001;
// One bit serves both names because HDITEMA has a single extent field, cxy. Asking for the height
// and the width is therefore the same request.
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
// Justification is a two-bit value, not a set of flags, and HDF_LEFT is zero. Apply this mask and
// compare: a format of 0x4001 gives 1, which is HDF_RIGHT with the HDF_STRING bit removed.
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_STRING = 0x4000;

struct HDITEMA {
    // HDI_* bits that tell which of the other fields take part. On a set, fields without their bit
    // are left unread; on a get, they are not filled. The item records of the other controls use
    // their mask in the same way.
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    // Size of the text buffer when an item is read, counted in bytes and including the terminating
    // zero. As the text is UTF-8, a character may take several of those bytes.
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEMA = HDITEMA*;

struct HDLAYOUT {
    // Goes in as the area the header may occupy and comes back without the strip that the header
    // takes. Both pointers refer to records owned by the caller, so both must be valid while
    // HDM_LAYOUT runs.
    RECT* prc;
    // Filled with the position and size the header should take. The message calculates the
    // placement; the caller then applies it, for example with SetWindowPos.
    WINDOWPOS* pwpos;
};
using LPHDLAYOUT = HDLAYOUT*;

constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
constexpr UINT HHT_ABOVE = 0x0100;
constexpr UINT HHT_BELOW = 0x0200;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;
struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEMA = HDM_FIRST + 1;
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;
constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;

constexpr UINT HDN_FIRST = 0u - 300;
// Sent before a change takes effect, so the parent can answer TRUE to refuse it. HDN_ITEMCHANGEDA
// follows once the change has been made and can no longer stop it.
constexpr UINT HDN_ITEMCHANGINGA = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
constexpr UINT HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
constexpr UINT HDN_TRACKA = HDN_FIRST - 8;

struct NMHEADERA {
    NMHDR hdr;
    int iItem;
    int iButton;
    // Holds the changed attributes and may be null for notifications that carry no item data, such
    // as a plain click. Check it, and then its mask, before reading a field.
    HDITEMA* pitem;
};

// ---------------------------------------------------------------------------------------------
// List view ("SysListView32")
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view is a two-bit number: LVS_LIST, 3, has the bits of both LVS_REPORT and LVS_SMALLICON.
// Compare (style & LVS_TYPEMASK) with a view value, since testing for the LVS_REPORT bit would
// also accept a list view in LVS_LIST.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles travel through LVM_SETEXTENDEDLISTVIEWSTYLE and do not belong in the window
// style. The numbers overlap: LVS_EX_CHECKBOXES and LVS_SINGLESEL are both 0x4, so passing one in
// the place of the other selects a different feature without an error.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
// Set by the parent in its answer to LVN_GETDISPINFOA. It asks the control to store the supplied
// data so that it need not ask for it again.
constexpr UINT LVIF_DI_SETITEM = 0x1000;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Selects the state bits that a set may change: the new state is (old & ~stateMask) | (state &
    // stateMask). With old 0x0003, state 0 and stateMask 0x0001, focus is cleared and selection
    // stays, giving 0x0002.
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LPLVITEMA = LVITEMA*;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
// The three alignment values are the same numbers as HDF_LEFT, HDF_RIGHT and HDF_CENTER, so a
// column's alignment can be used directly as the justification of its header item.
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};
using LPLVCOLUMNA = LVCOLUMNA*;
// Negative widths are requests and not sizes. This one fits the column to its item text;
// LVSCW_AUTOSIZE_USEHEADER takes the header text into account as well.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
// Accepts an item whose text begins with the string searched for, where LVFI_STRING alone needs
// the whole text to match. LVFI_WRAP continues the search from the start when the end is reached.
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;
struct LVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Equal to LVHT_ONITEMSTATEICON, and so also inside LVHT_ONITEM, which is 0x0E. The flag 0x0008
// alone cannot separate a hit on a check box from a point above the control; iItem decides, being
// -1 when no item was hit.
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;

constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

constexpr ULONG LVBKIF_SOURCE_NONE = 0x00000000;
constexpr ULONG LVBKIF_SOURCE_HBITMAP = 0x00000001;
constexpr ULONG LVBKIF_SOURCE_URL = 0x00000002;
// The image source is a two-bit number held below the tile style. Mask it out first: flags of 0x11
// give 1, a bitmap source, with LVBKIF_STYLE_TILE set beside it.
constexpr ULONG LVBKIF_SOURCE_MASK = 0x00000003;
constexpr ULONG LVBKIF_STYLE_NORMAL = 0x00000000;
constexpr ULONG LVBKIF_STYLE_TILE = 0x00000010;
struct LVBKIMAGEA {
    ULONG ulFlags;
    HBITMAP hbm;
    LPSTR pszImage;
    UINT cchImageMax;
    int xOffsetPercent;
    int yOffsetPercent;
};

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// Message numbers form the contract between callers and the window procedure, so the gaps in this
// sequence have to stay. Offset 12 makes this 0x100C; closing the gap after offset 9 would turn
// existing calls into other messages.
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_EDITLABELA = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
// Takes the item index in wParam, where -1 applies the change to every item. Only state and
// stateMask of the LVITEMA are used, so clearing the whole selection is index -1 with state 0 and
// stateMask LVIS_SELECTED.
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_SETITEMPOSITION32 = LVM_FIRST + 49;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETICONSPACING = LVM_FIRST + 53;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
// The rectangle of a column's cell (sub-item in top, LVIR_* part in left) and the cell under a point.
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_SETBKIMAGEA = LVM_FIRST + 68;
constexpr UINT LVM_GETBKIMAGEA = LVM_FIRST + 69;
// Differs from LVM_SORTITEMS in what the comparison function receives: this message passes the
// indices of the two items, the other passes their lParam values. A callback written for one gives
// a wrong order with the other.
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;

constexpr UINT LVN_FIRST = 0u - 100;
// Sent before the change, and an answer of TRUE refuses it. LVN_ITEMCHANGED reports it afterwards
// with the old and new state, so a handler finds a fresh selection by testing LVIS_SELECTED in
// uNewState and not in uOldState.
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_BEGINLABELEDITA = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDITA = LVN_FIRST - 6;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT LVN_GETDISPINFOA = LVN_FIRST - 50;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    // The fields before this one repeat NMLISTVIEW in the same order, so code that needs just the
    // item and the click point can read either record through NMLISTVIEW. Changing one layout
    // alone would break that.
    UINT uKeyFlags;
};
struct NMLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
};
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};

// ---------------------------------------------------------------------------------------------
// Tree view ("SysTreeView32")
struct TREEITEM;
using HTREEITEM = TREEITEM*;
// These handles are marker numbers and do not point at items, so test for them before following an
// HTREEITEM. TVI_ROOT is used as a parent and the other three as insert positions. They are const
// and not constexpr because a constant expression cannot contain reinterpret_cast.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_INFOTIP = 0x0800; // the item under the mouse asks its parent for a tip
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

// Used in cChildren to have the parent asked whether the item has children. Otherwise 0 means none
// and 1 means some, and 1 shows the expand button even before a child is inserted, which allows
// filling a branch when it is first opened.
constexpr int I_CHILDRENCALLBACK = -1;

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEMA = TVITEMA*;
struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equals TVE_COLLAPSE | TVE_EXPAND, so compare the action as a number: a toggle contains the bits
// of both. TVE_COLLAPSERESET is added to TVE_COLLAPSE and removes the child items too, giving
// 0x8001.
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVE_COLLAPSERESET = 0x8000;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
// TVGN_* values choose a relation in TVM_GETNEXTITEM, and a few of them also choose the action of
// TVM_SELECTITEM. There this one moves the selection, TVGN_DROPHILITE marks a drop target, and
// TVGN_FIRSTVISIBLE scrolls the item to the top.
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr UINT TVSIL_NORMAL = 0;
constexpr UINT TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Adds up to 0x46: icon, label and state icon. The button, the indent and the space to the right
// are left out, so a click on the expand button does not count as a click on the item.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SETTOOLTIPS = TV_FIRST + 24;
constexpr UINT TVM_GETTOOLTIPS = TV_FIRST + 25;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
constexpr UINT TVM_GETBKCOLOR = TV_FIRST + 31;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;

constexpr UINT TVN_FIRST = 0u - 400;
constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFOA = TVN_FIRST - 3;
constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
// The user starts dragging an item with the left button (NMTREEVIEWA, itemNew and ptDrag).
constexpr UINT TVN_BEGINDRAGA = TVN_FIRST - 7;
// Reports the item in itemOld, with its handle and lParam. It is the parent's last chance to
// release data that it attached through lParam.
constexpr UINT TVN_DELETEITEMA = TVN_FIRST - 9;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_GETINFOTIPA = TVN_FIRST - 13;
constexpr int INFOTIPSIZE = 1024;

struct NMTREEVIEWA {
    NMHDR hdr;
    // Holds a TVE_* value in expand notifications and a TVC_* value in selection notifications.
    // The ranges overlap, 1 being both TVE_COLLAPSE and TVC_BYMOUSE, so look at hdr.code first.
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEWA = NMTREEVIEWA*;
struct NMTVDISPINFOA {
    NMHDR hdr;
    TVITEMA item;
};
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
// TVN_GETINFOTIP: the parent writes the tip of the item into the buffer (cchTextMax bytes, ended).
struct NMTVGETINFOTIPA {
    NMHDR hdr;
    LPSTR pszText;
    int cchTextMax;
    HTREEITEM hItem;
    LPARAM lParam;
};
using LPNMTVGETINFOTIPA = NMTVGETINFOTIPA*;
// NM_CUSTOMDRAW of a tree: dwItemSpec is the item's handle, lItemlParam its data.
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};

// ---------------------------------------------------------------------------------------------
// Tab control ("SysTabControl32")
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;
// Item states, read and written through dwState together with dwStateMask. A set changes the bits
// named in the mask and leaves the others, and TCIF_STATE must be in the item's mask for either
// field to count.
constexpr DWORD TCIS_BUTTONPRESSED = 0x0001;
constexpr DWORD TCIS_HIGHLIGHTED = 0x0002;

struct TCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEMA = TCITEMA*;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
struct TCHITTESTINFO {
    POINT pt;
    // The record has no item field: TCM_HITTEST returns the tab's index as its result, or -1 for
    // none, and writes the part that was hit here.
    UINT flags;
};

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
// Converts between the outer rectangle and the page area below the tabs. With wParam TRUE the RECT
// is taken as the page area and grown to the window needed for it; with FALSE it is a window
// rectangle and is reduced to the page area.
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;

constexpr UINT TCN_FIRST = 0u - 550;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Comes before the switch, and an answer of TRUE keeps the current tab. TCN_SELCHANGE follows
// afterwards, when TCM_GETCURSEL already gives the new tab, so hide the old page in the first and
// show the new one in the second.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

// ---------------------------------------------------------------------------------------------
// Up-down ("msctls_updown32")
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

// The limit of a signed 16-bit value, 32767, with UD_MINVAL at -32767. UDM_SETRANGE packs both
// ends into one lParam, upper end in the low word and lower end in the high word; wider ranges
// need UDM_SETRANGE32.
constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = 0u - 721;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    // The proposed step, sent before iPos changes. The parent may alter it here to change the
    // step, or answer nonzero to cancel the move.
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

// The range is given with upper before lower, the reverse of the usual order. Both are plain ints,
// so swapping them compiles and produces a control that counts in the opposite direction.
HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int pos);

// ---------------------------------------------------------------------------------------------
// Track bar ("msctls_trackbar32")
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
// TBS_TOP and TBS_LEFT share 0x0004, and TBS_BOTTOM and TBS_RIGHT are both zero. The orientation
// decides how the bit reads: the tick side is left or right when TBS_VERT is set, and top or
// bottom otherwise.
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;

constexpr UINT TBM_GETPOS = WM_USER + 0;
// Numbers from WM_USER up have a meaning per window class. WM_USER + 1 is this message for a track
// bar, PBM_SETRANGE for a progress bar and TTM_ACTIVATE for a tooltip, so a message sent to the
// wrong window is not rejected but understood differently.
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
constexpr UINT TBM_SETTHUMBLENGTH = WM_USER + 27;
constexpr UINT TBM_GETTHUMBLENGTH = WM_USER + 28;

// The scroll codes a track bar sends in WM_HSCROLL / WM_VSCROLL.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
// The codes equal the SB_* scroll bar codes. With this one and TB_THUMBTRACK the high word of
// wParam carries the position; for the others ask with TBM_GETPOS. TB_ENDTRACK marks the end of a
// series of moves.
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// The parts told in the item stages of a track bar's custom draw.
constexpr DWORD_PTR TBCD_TICS = 0x0001;
// Part numbers, not flags: TBCD_CHANNEL is 3, which has the bits of both ticks and thumb. Compare
// dwItemSpec for equality.
constexpr DWORD_PTR TBCD_THUMB = 0x0002;
constexpr DWORD_PTR TBCD_CHANNEL = 0x0003;

// ---------------------------------------------------------------------------------------------
// Progress bar ("msctls_progress32")
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

// Carries both ends as 16-bit words of lParam, low end in the low word. PBM_SETRANGE32 passes them
// as full integers, the low end in wParam and the high end in lParam.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;
struct PBRANGE {
    int iLow;
    int iHigh;
};

// ---------------------------------------------------------------------------------------------
// Tooltips ("tooltips_class32")
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// With this flag uId holds a window handle and the whole window is the tool, so rect is not used.
// Without it uId is a number chosen by the application and rect bounds the tool inside hwnd.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
// Lets the tooltip watch the tool window's mouse messages by itself. Without this flag the owner
// has to pass those messages on with TTM_RELAYEVENT, or the tip does not appear.
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
constexpr UINT TTF_DI_SETITEM = 0x8000;

constexpr WPARAM TTDT_AUTOMATIC = 0;
// Chooses which delay TTM_SETDELAYTIME changes, in milliseconds: the wait when moving to another
// tool, the time a tip stays up, or the first wait. TTDT_AUTOMATIC derives all three from a single
// value.
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    // Together with hwnd this is the tool's key. Messages that look up, change or delete a tool
    // need the same pair that was given to TTM_ADDTOOLA.
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    // May be LPSTR_TEXTCALLBACKA, in which case the text is asked for with TTN_GETDISPINFOA when
    // the tip is about to show. Test for that marker before reading the pointer as a string.
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
using LPTOOLINFOA = TOOLINFOA*;
using TTTOOLINFOA = TOOLINFOA;

struct TTHITTESTINFOA {
    HWND hwnd;
    POINT pt;
    TOOLINFOA ti;
};

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECTA = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFOA = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFOA = WM_USER + 9;
constexpr UINT TTM_HITTESTA = WM_USER + 10;
constexpr UINT TTM_GETTEXTA = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_GETCURRENTTOOLA = WM_USER + 15;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
// Setting a width lets tips break over several lines; -1 removes the limit and is also the value
// for no width set.
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28;

constexpr UINT TTN_FIRST = 0u - 520;
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
// Older names for TTN_GETDISPINFOA, with the same value 0u - 520. A switch cannot list two of
// them, since the compiler rejects duplicate case values.
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    // Room for short text: 79 bytes and the terminating zero. For longer text, point lpszText at a
    // buffer that stays valid after the handler returns; a local array in the handler would be
    // gone when the tip is drawn.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFOA = NMTTDISPINFOA*;
using TOOLTIPTEXTA = NMTTDISPINFOA;

// ---------------------------------------------------------------------------------------------
// The names without A: the ANSI forms, as a program built without UNICODE sees them.
inline constexpr const char* WC_LISTVIEW = WC_LISTVIEWA;
inline constexpr const char* WC_TREEVIEW = WC_TREEVIEWA;
inline constexpr const char* WC_HEADER = WC_HEADERA;
inline constexpr const char* WC_TABCONTROL = WC_TABCONTROLA;
inline constexpr const char* UPDOWN_CLASS = UPDOWN_CLASSA;
inline constexpr const char* TRACKBAR_CLASS = TRACKBAR_CLASSA;
inline constexpr const char* PROGRESS_CLASS = PROGRESS_CLASSA;
inline constexpr const char* TOOLTIPS_CLASS = TOOLTIPS_CLASSA;
// Has the same pointer value as LPSTR_TEXTCALLBACKA, so a text set through either name is
// recognised by one comparison. Like the original it must not be read as a string.
inline LPSTR const LPSTR_TEXTCALLBACK = LPSTR_TEXTCALLBACKA;

using HDITEM = HDITEMA;
using LPHDITEM = LPHDITEMA;
using NMHEADER = NMHEADERA;
using LVITEM = LVITEMA;
using LPLVITEM = LPLVITEMA;
using LVCOLUMN = LVCOLUMNA;
using LPLVCOLUMN = LPLVCOLUMNA;
using LVFINDINFO = LVFINDINFOA;
using LVBKIMAGE = LVBKIMAGEA;
using NMLVDISPINFO = NMLVDISPINFOA;
using TVITEM = TVITEMA;
using LPTVITEM = LPTVITEMA;
using TVINSERTSTRUCT = TVINSERTSTRUCTA;
using NMTREEVIEW = NMTREEVIEWA;
using LPNMTREEVIEW = LPNMTREEVIEWA;
using NMTVDISPINFO = NMTVDISPINFOA;
using TCITEM = TCITEMA;
using LPTCITEM = LPTCITEMA;
using TOOLINFO = TOOLINFOA;
using LPTOOLINFO = LPTOOLINFOA;
using TTTOOLINFO = TTTOOLINFOA;
using TTHITTESTINFO = TTHITTESTINFOA;
using NMTTDISPINFO = NMTTDISPINFOA;
using LPNMTTDISPINFO = LPNMTTDISPINFOA;
using TOOLTIPTEXT = TOOLTIPTEXTA;

// These names are typed constants and not macros, so they obey scope and can be used in case
// labels. Each repeats the value of its A form; a new message needs its number in the A constant
// alone, with the short name referring to it.
constexpr UINT HDM_INSERTITEM = HDM_INSERTITEMA;
constexpr UINT HDM_GETITEM = HDM_GETITEMA;
constexpr UINT HDM_SETITEM = HDM_SETITEMA;
constexpr UINT HDN_ITEMCHANGING = HDN_ITEMCHANGINGA;
constexpr UINT HDN_ITEMCHANGED = HDN_ITEMCHANGEDA;
constexpr UINT HDN_ITEMCLICK = HDN_ITEMCLICKA;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_DIVIDERDBLCLICKA;
constexpr UINT HDN_BEGINTRACK = HDN_BEGINTRACKA;
constexpr UINT HDN_ENDTRACK = HDN_ENDTRACKA;
constexpr UINT HDN_TRACK = HDN_TRACKA;

constexpr UINT LVM_GETITEM = LVM_GETITEMA;
constexpr UINT LVM_SETITEM = LVM_SETITEMA;
constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMA;
constexpr UINT LVM_FINDITEM = LVM_FINDITEMA;
constexpr UINT LVM_EDITLABEL = LVM_EDITLABELA;
constexpr UINT LVM_GETCOLUMN = LVM_GETCOLUMNA;
constexpr UINT LVM_SETCOLUMN = LVM_SETCOLUMNA;
constexpr UINT LVM_INSERTCOLUMN = LVM_INSERTCOLUMNA;
constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTA;
constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTA;
constexpr UINT LVM_SETBKIMAGE = LVM_SETBKIMAGEA;
constexpr UINT LVM_GETBKIMAGE = LVM_GETBKIMAGEA;
constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;
// The parent answers this by filling the fields whose LVIF_* bits are set in item.mask. The others
// were not asked for, and writing text without LVIF_TEXT could go through a pointer that was not
// supplied.
constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOA;

constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
constexpr UINT TVM_GETITEM = TVM_GETITEMA;
constexpr UINT TVM_SETITEM = TVM_SETITEMA;
constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
constexpr UINT TVN_GETDISPINFO = TVN_GETDISPINFOA;
constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
constexpr UINT TVN_BEGINDRAG = TVN_BEGINDRAGA;
constexpr UINT TVN_DELETEITEM = TVN_DELETEITEMA;
// INFOTIPSIZE is the customary size of the buffer behind pszText, yet a handler should limit its
// copy to cchTextMax, which states the room actually given.
constexpr UINT TVN_GETINFOTIP = TVN_GETINFOTIPA;
using NMTVGETINFOTIP = NMTVGETINFOTIPA;
using LPNMTVGETINFOTIP = LPNMTVGETINFOTIPA;

constexpr UINT TCM_GETITEM = TCM_GETITEMA;
constexpr UINT TCM_SETITEM = TCM_SETITEMA;
constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMA;

constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
constexpr UINT TTM_DELTOOL = TTM_DELTOOLA;
constexpr UINT TTM_NEWTOOLRECT = TTM_NEWTOOLRECTA;
// As with the other tool messages, cbSize must be filled in along with hwnd and uId before
// sending, because the record is both the question and the place for the answer.
constexpr UINT TTM_GETTOOLINFO = TTM_GETTOOLINFOA;
constexpr UINT TTM_SETTOOLINFO = TTM_SETTOOLINFOA;
constexpr UINT TTM_HITTEST = TTM_HITTESTA;
constexpr UINT TTM_GETTEXT = TTM_GETTEXTA;
constexpr UINT TTM_UPDATETIPTEXT = TTM_UPDATETIPTEXTA;
constexpr UINT TTM_GETCURRENTTOOL = TTM_GETCURRENTTOOLA;
constexpr UINT TTN_GETDISPINFO = TTN_GETDISPINFOA;
