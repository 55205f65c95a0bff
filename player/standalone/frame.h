// The stand-alone viewer: one object file in a frame window of its own, with the viewer control
// created in it by its ProgID. DisplayObject (wq5Player.ocx's rundll32 entry) runs it.
#pragma once

#include "platform/user32/user32.h"

#include <string>

namespace player::standalone {

// The frame's window class, the message that ends the viewer thread's loop and the product
// title used where the module carries no string 100.
inline constexpr char kFrameClass[] = "WQ5StdAloneFrame";
inline constexpr UINT kEndViewerMessage = 1690;
inline constexpr char kDefaultProductTitle[] = "wq5 Player";
// Texts of titles and paths are cut to these.
inline constexpr size_t kTitleLimit = 512;
inline constexpr size_t kPathLimit = 2600;

// DisplayObject's answers other than 0 (the file was shown until its frame was closed): the file
// cannot be opened, or the control cannot show it (each said on standard error), or the 3D view
// could not be created (said in a message box, or on standard error where no box came).
inline constexpr int kViewerNoFile = 2;
inline constexpr int kViewerNotLoaded = 3;
inline constexpr int kViewerNoView = 4;

// Runs the viewer for the file the command line names (the whole text, without quote
// processing) on a thread of its own and pumps the calling thread's messages until that thread
// ends; answers 0, or why the file was not shown.
int DisplayObject(const char* commandLine);

// A frame window, shown, with the title given and nothing in it yet.
HWND CreateFrame(const std::string& title);

// The last component of a path (after the last "\" or, without one, the last "/").
std::string LastComponent(const std::string& path);
// The path the viewer shows for a command line: its long form, or the text itself cut to fit.
std::string ViewerPath(const char* commandLine);

// The title callback the frame hands the control: a file text sets the saved title (its name and
// the product title); a status text shows "<saved> [<status>]"; without one the saved title
// comes back and is forgotten.
void UpdateTitle(HWND frame, const char* status, const char* file);

// The frame's entry of the control's context menu (the control is the callbacks' object): the
// HTML code of the current display in the plain form, or in the Outlook form, on the clipboard.
inline constexpr WORD kHtmlCodeCommand = 40001, kHtmlCodeOutlookCommand = 40002;
inline constexpr UINT kHtmlEntryString = 1301; // "HTML source text copied..."
// Puts the entry and a separator at the top of the menu while the control keeps its object's
// bytes.
void FillFrameMenu(void* control, HMENU menu);
// Any command of the range: the control is made flat and borderless for the code, then shown
// as before.
void FrameMenuCommand(void* control, WORD code, WORD command, HWND source, BOOL* handled);

} // namespace player::standalone
