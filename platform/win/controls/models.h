// Window-free models behind the platform's controls: the list box's items, selection and
// cursor; a menu's items; dialog-unit conversion; and the breaking of text into lines.
// Kept apart from the window glue so that they can be tested on their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pm.h"

namespace win::controls {

// ---------------------------------------------------------------------------------------------
// List box items.
// ---------------------------------------------------------------------------------------------
class ListModel {
public:
    explicit ListModel(bool multipleSel = false) : multiple_(multipleSel)
    {}

    int count() const
    {
        return static_cast<int>(items_.size());
    }
    bool multiple() const
    {
        return multiple_;
    }
    // Inserts at pos: LIT_END, LIT_SORTASCENDING, LIT_SORTDESCENDING or an index (clamped to the
    // end). Sorted insertion compares unsigned bytes (every byte counts, trailing blanks too) and
    // puts a new item after the items equal to it. Returns the index, or LIT_ERROR.
    int insert(int pos, const char* text);
    bool remove(int index);
    void clear();
    const std::string* text(int index) const;
    bool setText(int index, const char* text);

    bool selected(int index) const;
    // Sets or clears one item's selection; in a single-selection list selecting an item clears
    // every other. index LIT_NONE with select false clears all. Returns whether anything
    // changed; false for an index out of range.
    bool select(int index, bool select, bool* changed = nullptr);
    bool toggle(int index);
    // The first selected item after index (LIT_FIRST: from the start), or LIT_NONE.
    int nextSelected(int after) const;

    // The keyboard cursor: an index, or -1 in an empty list.
    int cursor() const
    {
        return cursor_;
    }
    void setCursor(int index);
    int top() const
    {
        return top_;
    }
    // Sets the first visible item, kept so that a window of rows rows stays filled.
    void setTop(int index, int rows);
    // Scrolls so that the cursor is visible in rows visible rows.
    void revealCursor(int rows);

private:
    struct Item {
        std::string text;
        bool selected = false;
    };
    std::vector<Item> items_;
    bool multiple_;
    int cursor_ = -1;
    int top_ = 0;
};

// Byte order of two texts as unsigned bytes (negative, zero, positive).
int CompareBytes(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------------------------
// Menu items.
// ---------------------------------------------------------------------------------------------
struct MenuEntry {
    std::string text;
    USHORT afStyle = 0;
    USHORT afAttribute = 0;
    USHORT id = 0;
    HWND hwndSubMenu = NULLHANDLE;
    ULONG hItem = 0;
};

// An item text as shown: the label with the "~" taken out, the index of the mnemonic letter
// in the label (-1: none) and the key hint after a tab (empty: none).
struct ItemLabel {
    std::string label;
    int mnemonic = -1;
    std::string hint;
};
ItemLabel ParseItemText(const std::string& text);

class MenuModel {
public:
    int count() const
    {
        return static_cast<int>(items_.size());
    }
    MenuEntry& at(int pos)
    {
        return items_[pos];
    }
    const MenuEntry& at(int pos) const
    {
        return items_[pos];
    }
    // Inserts at position (MIT_END or past the end: appended). Returns the position.
    int insert(int position, const MenuEntry& entry);
    bool removeAt(int pos);
    // The position of the first item with this id, or -1.
    int find(USHORT id) const;
    // Whether an item can be highlighted and chosen: not a separator, static or disabled.
    bool selectable(int pos) const;
    // The next selectable item from pos in direction dir (+1 or -1), wrapping; from -1 going
    // forward starts at the first. -1 when nothing is selectable.
    int nextSelectable(int pos, int dir) const;
    // The first selectable item whose mnemonic letter is ch (case-insensitive), or -1.
    int findMnemonic(unsigned char ch) const;

private:
    std::vector<MenuEntry> items_;
};

// ---------------------------------------------------------------------------------------------
// Dialog units and text lines.
// ---------------------------------------------------------------------------------------------
// Dialog units to pels: x and widths by a quarter of the average character width, y and
// heights by an eighth of the character height. Truncates toward zero.
inline LONG DialogUnitsX(LONG units, int averageWidth)
{
    return units * averageWidth / 4;
}
inline LONG DialogUnitsY(LONG units, int height)
{
    return units * height / 8;
}

using TextWidthFn = std::function<int(const char*, int)>;

// Breaks text into lines: at every CR (a CR LF pair, or a lone LF, counts as one break), and
// within a paragraph at blanks so that no line is wider than maxWidth (a word wider than that
// is cut between characters). The blanks at a wrap are dropped. With maxWidth <= 0 only the
// explicit breaks count.
std::vector<std::string> BreakText(const char* text, int maxWidth, const TextWidthFn& width);

}  // namespace win::controls
