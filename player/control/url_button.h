// CUrlButton: a one-line link that opens a web address when clicked, and tells its parent with
// message 1045 first. Used by the about box.
#pragma once

#include "platform/atl/window.h"

#include <string>

namespace player {

// Posted to the link's parent after a click, before the address opens.
inline constexpr UINT kMessageLinkClicked = 1045;

class CUrlButton final : public platform::atl::CWindowImpl {
public:
    CUrlButton() = default;
    ~CUrlButton() override;

    // The text shown, the address opened and the control window the address opens for.
    void SetTarget(const std::string& text, const std::string& address, HWND control);
    void SetNormalColour(COLORREF colour);
    void SetHoverColour(COLORREF colour);

    const std::string& Address() const { return address_; }
    bool Hovering() const { return hovering_; }
    COLORREF NormalColour() const { return normal_; }
    COLORREF HoverColour() const { return hover_; }

    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    LPCSTR WindowClassName() const override { return "WQ5UrlButton"; }

private:
    void Paint();
    void StopHovering();
    bool InsideText(POINT point) const;

    std::string address_;
    HWND control_ = nullptr;
    int textWidth_ = 0; // measured on the first paint
    bool hovering_ = false;
    bool pressed_ = false;
    HCURSOR hand_ = nullptr;
    HFONT font_ = nullptr;
    COLORREF normal_ = 0xFF0000;
    COLORREF hover_ = 0x0000FF;
};

} // namespace player
