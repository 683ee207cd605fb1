// The controls of the kit's dialogs: the label, the button, the list box, the picture, the edit
// field, the check box, the group frame and the progress meter.
#pragma once
#include <functional>
#include <string>

#include "kit/ui/dialog.hpp"

namespace kit {

// A label. A width and height of 0 size it to its text. With no_prefix an "&" shows as it is.
class TSay : public TControl {
public:
    RT_OBJECT("TSAY");
    static TSay &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                     HFONT font = nullptr, bool centred = false, COLORREF color = CLR_INVALID,
                     bool no_prefix = false, RT_SITE);
    COLORREF color;
    void SetText(const std::string &text);

private:
    TSay(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    COLORREF text_color() const override { return color; }
    std::string text_;
    bool centred_ = false;
    bool no_prefix_ = false;
};

// A push button; a button with id IDCANCEL also ends the dialog when it has no action.
class TButton : public TControl {
public:
    RT_OBJECT("TBUTTON");
    static TButton &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                        HFONT font, std::function<void()> action, bool is_default = false, int id = 0,
                        RT_SITE);

private:
    TButton(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    void command(int code) override;
    bool is_default() const override { return default_; }
    std::string text_;
    std::function<void()> action_;
    bool default_ = false;
};

// A list of lines, unsorted, one selectable; the line selected at the start.
class TListBox : public TControl {
public:
    RT_OBJECT("TLISTBOX");
    static TListBox &New(TDialog &dlg, int top, int left, const std::vector<std::string> &lines, int width,
                         int height, int selected = 0, HFONT font = nullptr, RT_SITE);

private:
    TListBox(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    std::vector<std::string> lines_;
    int selected_ = 0;
};

// A picture of a bitmap resource, drawn from the control's top left corner and cut at its
// edges, or stretched to fill it.
class TBitmap : public TControl {
public:
    RT_OBJECT("TBITMAP");
    static TBitmap &New(TDialog &dlg, int top, int left, const std::string &resource, int width, int height,
                        bool stretch = false, RT_SITE);

private:
    TBitmap(TDialog &dlg, int top, int left, int width, int height, const std::string &res)
        : TControl(dlg, top, left, width, height, nullptr), bmp_(res) {}
    void create() override;
    void draw(const DRAWITEMSTRUCT &di) override;
    TBitmapRes bmp_;
    bool stretch_ = false;
};

// A one-line edit field over a text of fixed width: it shows the text without its trailing
// blanks, takes at most width characters, and gives back its content padded to that width.
class TGet : public TControl {
public:
    RT_OBJECT("TGET");
    // With lPassword the content is masked, and the call chain never shows the text.
    static TGet &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                     HFONT font = nullptr, bool lPassword = false, RT_SITE);
    // A field over a UTF-16 text: what is typed into it keeps every character.
    static TGet &New(TDialog &dlg, int top, int left, const std::wstring &text, int width, int height,
                     HFONT font = nullptr, RT_SITE);
    std::string value() const;       // the content padded to the text's width (while the window exists)
    std::wstring wide_value() const; // the same in UTF-16
    // Shows text in the field (cut to the field's width).
    void SetText(const std::string &text);
    // Set before the dialog opens: the content masked, or digits only.
    bool lPassword = false;
    bool lDigits = false;
    std::function<void()> bLostFocus; // the focus has left the field
    std::function<void()> bChange;    // the content has changed, by the user or by SetText

private:
    TGet(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    void command(int code) override;
    // Its text is selected, so that typing replaces it.
    void focused_first() override { SendMessageW(hWnd, EM_SETSEL, 0, -1); }
    std::wstring text_;
};

// A check box holding a logical; bChange runs after every change, by the user or by SetCheck.
class TCheckBox : public TControl {
public:
    static TCheckBox &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          bool checked, std::function<void()> bChange = {});
    bool Checked() const { return checked_; }
    // Sets the box and runs bChange, also when the value stays.
    void SetCheck(bool on);
    std::function<void()> bChange;

private:
    TCheckBox(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    void command(int code) override;
    std::string text_;
    bool checked_ = false;
};

// A group frame with its caption.
class TGroup : public TControl {
public:
    static TGroup &New(TDialog &dlg, int top, int left, int width, int height, const std::string &text);

private:
    TGroup(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    std::string text_;
};

// A progress meter: a bar filled in proportion to its position within the total.
class TMeter : public TControl {
public:
    RT_OBJECT("TMETER");
    static TMeter &New(TDialog &dlg, int top, int left, int width, int height);
    void SetTotal(int n);
    void Set(int n);
    int total() const { return total_; }
    int position() const { return pos_; }

private:
    TMeter(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    void draw(const DRAWITEMSTRUCT &di) override;
    int total_ = 0, pos_ = 0;
};

} // namespace kit
