// The framework's registered window messages. Windows of the framework, of other modules and of
// other processes find each other through messages whose numbers come from RegisterWindowMessageA
// by name; the names below are the whole vocabulary.
//
// Each source file that uses a message keeps its number in a file-local constant set at load time:
//     static const UINT kIsDialogImpl = framework::messages::Register(framework::messages::kIsDialogImpl);
// Register remembers a failed registration (number 0), and the application's start-up refuses to
// run with one, since a message numbered 0 would silently never be answered.
#pragma once

#include "platform/user32/user32.h"

#include <string>

namespace framework::messages {

// --- Drag and drop (another module's drag source and the framework's list views).
inline constexpr char kDragAddSymbol[] = "KELVORA::WM_DRAG_N_DROP_ADD_GWSYMBOL";
inline constexpr char kDragAddSymbol3D[] = "KELVORA::WM_DRAG_N_DROP_ADD_GWSYMBOL_3D";
inline constexpr char kDragAddTile[] = "KELVORA::WM_DRAG_N_DROP_ADD_TILE";
inline constexpr char kDragAddMaterial[] = "KELVORA::WM_DRAG_N_DROP_ADD_MATERIAL";
inline constexpr char kDragAddSymbolOk[] = "KELVORA::WM_DRAG_N_DROP_ADD_GWSYMBOL_OK";
inline constexpr char kDragAddSymbol3DOk[] = "KELVORA::WM_DRAG_N_DROP_ADD_GWSYMBOL_3D_OK";
inline constexpr char kDragAddTileOk[] = "KELVORA::WM_DRAG_N_DROP_ADD_TILE_OK";
inline constexpr char kDragAddMaterialOk[] = "KELVORA::WM_DRAG_N_DROP_ADD_MATERIAL_OK";
inline constexpr char kDragViewManagerTargetOk[] = "KELVORA::WM_DRAG_N_DROP_VM_TARGET_OK";
inline constexpr char kDragGetNodeConstructor[] = "KELVORA::WM_DRAG_N_DROP_GET_NODECSTR";
inline constexpr char kDragMaterialTargetOk[] = "KELVORA::WM_DRAG_N_DROP_MATERIAL_TARGET_OK";
inline constexpr char kDragMaterialDrag[] = "KELVORA::WM_DRAG_N_DROP_MATERIAL_DRAG";
inline constexpr char kDragMaterialDrop[] = "KELVORA::WM_DRAG_N_DROP_MATERIAL_DROP";
inline constexpr char kDragMaterialGetTargetInterface[] =
    "KELVORA::WM_DRAG_N_DROP_MATERIAL_GET_DRAGTARGETINTERFACE";
inline constexpr char kDragTargetOk[] = "KELVORA::WM_DRAG_N_DROP_TARGET_OK";
inline constexpr char kDragGetViewManager[] = "KELVORA::WM_DRAG_N_DROP_VM_GET_VIEWMANAGER";

// --- Main frame.
inline constexpr char kIsMainFrame[] = "kelvoraEngine_wmIS_QF_MAINFRAME";
inline constexpr char kSuspendGraphicsDevice[] = "wmQornVisSuspendGraphicsDev";
inline constexpr char kMainFrameDeferredCommand[] = "KELVORA::WM_MAINFRM_DEFERED_COMMAND";
inline constexpr char kMainFrameForce3DWalls[] = "KELVORA::WM_MAINFRM_FORCE_3DWALLS";
inline constexpr char kMainFrameDeferredSelection[] = "KELVORA::WM_MAINFRM_DEFERED_SELECTION";

// --- Frames and views.
inline constexpr char kGetLayoutCookie[] = "KELVORA::WM_GET_LAYOUT_COOKIE";
inline constexpr char kSetLayoutCookie[] = "KELVORA::WM_SET_LAYOUT_COOKIE";
inline constexpr char kMayITakeYourKeyboardFocus[] = "KELVORA::QF_WM_MAY_I_TAKE_YOUR_KEYBOARD_FOCUS";
inline constexpr char kIgnoreAccels[] = "KELVORA::WM_IGNORE_ACCELS";
inline constexpr char kMoveWithBuddy[] = "KELVORA::WM_MOVE_WITH_BUDDY";
inline constexpr char kMoveWindowOuterRect[] = "KELVORA::WM_MOVE_WINDOW_OUTER_RECT";
inline constexpr char kListViewGetNodeConstructor[] = "qfCHListView_WM_GET_NCSTR";
inline constexpr char kFocusBarGetOwner[] = "EFBGetOwner";

// --- Dialogs and controls.
inline constexpr char kIsDialogImpl[] = "QF_WM_ISDIALOGIMPL";
inline constexpr char kIsDialogContainer[] = "wmQFDC_IsDialogContainer";
inline constexpr char kIAmAColorPickButton[] = "QF_WM_IAmAColorPickButton";
inline constexpr char kIAmAMaterialPickButton[] = "QF_WM_IAmAMaterialPickButton";
inline constexpr char kIAmAnImageButton[] = "QF_WM_IAmAnImageButton";
inline constexpr char kIAmACustomMaterialDlg[] = "QF_WM_IAmACustomMaterialDlg";
inline constexpr char kIsSlider[] = "QF_WmIsQFSlider";
inline constexpr char kCastToDialogContainer[] = "wmQFDC_CastToDialogContainer";
inline constexpr char kUpdateData[] = "QFWmUpdateData";
inline constexpr char kSaveOrLoad[] = "QFWmSaveOrLoad";
inline constexpr char kDlgOkToClose[] = "QFWmDlgOkToClose";
inline constexpr char kParentIsDlgCont[] = "QFWmParentIsDlgCont";
inline constexpr char kDialogSpecialKey[] = "QF_WM_DIALOGSPECIALKEY";
inline constexpr char kNoDialogSpecialKey[] = "QF_WM_NO_DIALOGSPECIALKEY";
// What a window answers to the special-key messages when it takes the key itself.
inline constexpr LRESULT kSpecialKeyTaken = 12;
inline constexpr char kDrawChildBackground[] = "QF_WM_DRAW_CHILD_BACKGROUND";
inline constexpr char kWasSubclassed[] = "QF_WM_WAS_SUBCLASSED";
inline constexpr char kChildChangingEnable[] = "QF_WM_CHILD_CHANGING_ENABLE";
inline constexpr char kCmdUI[] = "QFCmdUI";
inline constexpr char kCheckBoxStatusChanged[] = "QFCheckBoxStatusChanged";
inline constexpr char kRadioStatusChanged[] = "QFRadioStatusChanged";
inline constexpr char kComboBoxChanged[] = "QFComboBoxChanged";
inline constexpr char kComboBoxFocusChanged[] = "QFComboBoxFocusChanged";
inline constexpr char kEditFocusChanged[] = "QFEditFocusChanged";
inline constexpr char kSpinButtonUpDown[] = "QFSpinButtonCtrlUpDown";
inline constexpr char kFormatFloat[] = "QF_WM_FORMAT_FLOAT";
inline constexpr char kSetTimeout[] = "QFWmSetTimeout";
inline constexpr char kUpdateDisplay[] = "QFWmUpdateDisplay";
inline constexpr char kDoBigAlternateVersion[] = "QF_WM_DO_BIG_ALTERNATE_VERSION";
inline constexpr char kToolbarCreateConnector[] = "QF_WM_TB_CREATE_CONNECTOR";
inline constexpr char kScreenPosChanged[] = "QF_WM_SCREENPOS_CHANGED";
inline constexpr char kFocusBarGripRealign[] = "QF_WM_FBG_REALIGN";
inline constexpr char kGetPreviewOwner[] = "QF_WM_GET_PREVIEW_OWNER";
inline constexpr char kMaterialPickButtonLoaded[] = "QF_WM_MaterialPickButtonLoaded";
inline constexpr char kFloaterDoubleClick[] = "QFFloaterDoubleClk";
inline constexpr char kOpenStdModalDlg[] = "wmOpenStdModalDlg";
inline constexpr char kMakeFirstCurrent[] = "KELVORA::WM_MAKE_FIRST_CURRENT";
inline constexpr char kUpdateWizard[] = "KELVORA::WM_UPDATE_WIZARD";
inline constexpr char kRadioFrameStateChanging[] = "kelvora_wm_QFRS_STATECHANGING";
inline constexpr char kSelectorFrameOnClosed[] = "CQFSelectorFrameOnClosed";
inline constexpr char kAdjustContainer[] = "WMQFCD_ADJUST_CONTAINER";

// --- Dialog containers and floater docking.
inline constexpr char kBandDropped[] = "wmQFDC_BandDropped";
inline constexpr char kBandFlagsChanged[] = "wmQFDC_BandFlagsChanged";
inline constexpr char kBarStateChanged[] = "wmQFDC_BarStateChanged";
inline constexpr char kLastBandRemoved[] = "wmQFDC_LastBandRemoved";
inline constexpr char kSizeChanged[] = "wmQFDC_SizeChanged";
inline constexpr char kLayoutEnabled[] = "wmQFDC_LaoutEnabled";
inline constexpr char kPostProps[] = "wmQFDC_PostProps";
inline constexpr char kRecvPropsChanged[] = "wmQFDC_RecvPropsChanged";
inline constexpr char kSetBandVisible[] = "wmQFDC_SetBandVisible";
inline constexpr char kBandIsStandard[] = "wmQFDC_BandIsStandard";
inline constexpr char kBandGetBandId[] = "wmQFDC_WM_BANDMSG_GET_BANDID";
inline constexpr char kBandHiddenInCurrentMode[] = "wmQFDC_WM_BANDMSG_HIDDEN_IN_CUR_MODE";
inline constexpr char kDialogBandGetMinHeight[] = "wmQFDC_WM_DLGBAND_GETMINHEIGHT";
inline constexpr char kDialogBandGetMinWidth[] = "wmQFDC_WM_DLGBAND_GETMINWIDTH";
inline constexpr char kGetExplorerDropInterface[] = "wmQFDC_GetExplorerDropIf";
inline constexpr char kBandJustTrivialContent[] = "wmQFDC_WM_BANDMSG_JUST_TRIVIAL_CONTENT";
inline constexpr char kFloatDropMark[] = "qfDlgFloatDropMark";
inline constexpr char kFloatDropUnmark[] = "qfDlgFloatDropUnmark";
inline constexpr char kFloatDropTarget[] = "qfDlgFloatDropTarget";
inline constexpr char kFloatContainerMagnetic[] = "qfDlgFLOATCONT_MAGNETIC";

// The clipboard format of copied engine materials.
inline constexpr char kMaterialClipboardFormat[] = "KELVORA_CF_CF_MATERIAL";

// The answer of the identification messages ("I am a ...") and of the device-suspend request.
inline constexpr LRESULT kIdentifyAnswer = 42;

// RegisterWindowMessageA (name); a failure (0) is remembered for FirstFailedRegistration.
UINT Register(const char* name);
// RegisterClipboardFormatA (name), remembered the same way.
UINT RegisterClipboard(const char* name);
// The name of the first registration that failed, empty when all succeeded.
std::string FirstFailedRegistration();

// Messages that carry an address (drag data, a wrapper object, a node constructor, a dialog
// container) are answered only when the asking window belongs to this process: any process can
// send a registered message, and an address from another process is meaningless at best.
bool IsWindowOfThisProcess(HWND window);

// Registered messages whose parameters are addresses ("qfDlgFloatDropMark", "QFWmParentIsDlgCont",
// "QF_WM_DRAW_CHILD_BACKGROUND") or whose answer is one ("wmQFDC_CastToDialogContainer") are sent
// with SendWithAddresses, and their receivers answer only while IsSentWithAddresses confirms that
// this process is sending exactly that message: the same message sent the ordinary way, as another
// process would, gets 0.
LRESULT SendWithAddresses(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
bool IsSentWithAddresses(UINT message, WPARAM wParam, LPARAM lParam);

namespace testing {
// The next registrations of name fail (answer 0), as RegisterWindowMessageA can. Reset before each
// test, together with the remembered failure.
void FailRegistration(const char* name);
} // namespace testing

} // namespace framework::messages
