// The window-free models of the controls: list items with selection and cursor, menu items,
// item-text parsing and line breaking.
#include "platform/win/controls/models.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win::controls {

// Holds the state and arithmetic behind lists, menus and wrapped text without touching a window.
// The list keeps items that carry their own selection flag, plus a cursor and a top row that are
// plain positions; removals correct both positions, while scrolling to the cursor is a separate
// call that needs the number of visible rows. Menu searches build on one test of whether an item
// can be chosen and on the item-text parser. Line breaking measures through a function from the
// caller, so it depends on no font.
int CompareBytes(const std::string& a, const std::string& b)
{
    // std::string::compare uses char_traits<char>, which compares as unsigned char.
    return a.compare(b);
}

int ListModel::insert(int pos, const char* text)
{
    Item item;
    item.text = text ? text : "";
    int index;
    // Both sorted cases search by bisection, so the list must already be in that order; setText
    // and insertion by index do not keep it. Adding "b" to "a", "b", "b" gives index 3, behind its
    // equals.
    if (pos == LIT_SORTASCENDING) {
        auto it = std::upper_bound(items_.begin(), items_.end(), item,
                                   [](const Item& a, const Item& b) { return CompareBytes(a.text, b.text) < 0; });
        index = static_cast<int>(it - items_.begin());
    } else if (pos == LIT_SORTDESCENDING) {
        auto it = std::upper_bound(items_.begin(), items_.end(), item,
                                   [](const Item& a, const Item& b) { return CompareBytes(a.text, b.text) > 0; });
        index = static_cast<int>(it - items_.begin());
    } else if (pos == LIT_END || pos >= count()) {
        index = count();
    } else if (pos >= 0) {
        index = pos;
    } else {
        return LIT_ERROR;
    }
    items_.insert(items_.begin() + index, std::move(item));
    if (cursor_ < 0)
        cursor_ = 0;  // the cursor is a position: it stays at the top while filling
    return index;
}

bool ListModel::remove(int index)
{
    if (index < 0 || index >= count())
        return false;
    items_.erase(items_.begin() + index);
    // A cursor below the removed item moves up with its own item. One on the removed item stays
    // and so lands on the next, unless there is none: with three items and both at 2, count is now
    // 2 and the cursor becomes 1.
    if (cursor_ > index || cursor_ >= count())
        --cursor_;
    if (count() == 0)
        cursor_ = -1;
    if (top_ >= count())
        top_ = std::max(0, count() - 1);
    return true;
}

void ListModel::clear()
{
    items_.clear();
    cursor_ = -1;
    top_ = 0;
}

const std::string* ListModel::text(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &items_[index].text;
}

bool ListModel::setText(int index, const char* text)
{
    if (index < 0 || index >= count())
        return false;
    items_[index].text = text ? text : "";
    return true;
}

bool ListModel::selected(int index) const
{
    return index >= 0 && index < count() && items_[index].selected;
}

// The return value says whether the index was accepted, and changed whether a flag really flipped,
// so selecting an already selected item returns true with changed false.
bool ListModel::select(int index, bool on, bool* changed)
{
    bool any = false;
    if (index == LIT_NONE && !on) {
        for (Item& it : items_) {
            any = any || it.selected;
            it.selected = false;
        }
        if (changed)
            *changed = any;
        return true;
    }
    if (index < 0 || index >= count()) {
        if (changed)
            *changed = false;
        return false;
    }
    // Clearing the others keeps at most one item selected in a single-selection list; a flag
    // cleared here also counts as a change.
    if (on && !multiple_) {
        for (int i = 0; i < count(); ++i) {
            if (i != index && items_[i].selected) {
                items_[i].selected = false;
                any = true;
            }
        }
    }
    if (items_[index].selected != on) {
        items_[index].selected = on;
        any = true;
    }
    if (changed)
        *changed = any;
    return true;
}

bool ListModel::toggle(int index)
{
    if (index < 0 || index >= count())
        return false;
    return select(index, !items_[index].selected);
}

int ListModel::nextSelected(int after) const
{
    int start = after < 0 ? 0 : after + 1;
    for (int i = start; i < count(); ++i) {
        if (items_[i].selected)
            return i;
    }
    return LIT_NONE;
}

void ListModel::setCursor(int index)
{
    if (count() == 0) {
        cursor_ = -1;
        return;
    }
    cursor_ = std::clamp(index, 0, count() - 1);
}

void ListModel::setTop(int index, int rows)
{
    // The last top that still fills the window: 10 items in 4 rows give 6, and a list shorter than
    // the window gives 0.
    int maxTop = std::max(0, count() - std::max(rows, 1));
    top_ = std::clamp(index, 0, maxTop);
}

void ListModel::revealCursor(int rows)
{
    if (cursor_ < 0)
        return;
    rows = std::max(rows, 1);
    if (cursor_ < top_) {
        setTop(cursor_, rows);
    } else if (cursor_ >= top_ + rows) {
        // Scrolls just far enough to put the cursor on the last row: cursor 7 with 4 rows gives
        // top 4, showing items 4 to 7.
        setTop(cursor_ - rows + 1, rows);
    }
}

// ---------------------------------------------------------------------------------------------

ItemLabel ParseItemText(const std::string& text)
{
    ItemLabel out;
    size_t tab = text.find('\t');
    std::string main = text.substr(0, tab);
    if (tab != std::string::npos)
        out.hint = text.substr(tab + 1);
    // "Save ~as" gives the label "Save as" with mnemonic 5. Only the first marked letter counts;
    // later single tildes are dropped, and a tilde at the very end stays as text.
    for (size_t i = 0; i < main.size(); ++i) {
        if (main[i] == '~' && i + 1 < main.size()) {
            if (out.mnemonic < 0 && main[i + 1] != '~')
                out.mnemonic = static_cast<int>(out.label.size());
            ++i;  // "~~" is a literal tilde
        }
        out.label += main[i];
    }
    return out;
}

int MenuModel::insert(int position, const MenuEntry& entry)
{
    if (position < 0 || position > count())
        position = count();
    items_.insert(items_.begin() + position, entry);
    return position;
}

bool MenuModel::removeAt(int pos)
{
    if (pos < 0 || pos >= count())
        return false;
    items_.erase(items_.begin() + pos);
    return true;
}

int MenuModel::find(USHORT id) const
{
    for (int i = 0; i < count(); ++i) {
        if (items_[i].id == id)
            return i;
    }
    return -1;
}

bool MenuModel::selectable(int pos) const
{
    if (pos < 0 || pos >= count())
        return false;
    const MenuEntry& e = items_[pos];
    return !(e.afStyle & (MIS_SEPARATOR | MIS_STATIC)) && !(e.afAttribute & MIA_DISABLED);
}

int MenuModel::nextSelectable(int pos, int dir) const
{
    int n = count();
    if (n == 0)
        return -1;
    if (pos < 0 || pos >= n)
        pos = dir > 0 ? -1 : n;
    // Going up to n steps comes back to pos itself, so a lone selectable item is found again.
    // Adding n is needed because % keeps the sign: one step back from 0 among 3 items gives -1,
    // which becomes 2.
    for (int step = 1; step <= n; ++step) {
        int i = ((pos + dir * step) % n + n) % n;
        if (selectable(i))
            return i;
    }
    return -1;
}

int MenuModel::findMnemonic(unsigned char ch) const
{
    int want = std::tolower(ch);
    for (int i = 0; i < count(); ++i) {
        if (!selectable(i))
            continue;
        ItemLabel l = ParseItemText(items_[i].text);
        if (l.mnemonic >= 0 && std::tolower(static_cast<unsigned char>(l.label[l.mnemonic])) == want)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------

std::vector<std::string> BreakText(const char* text, int maxWidth, const TextWidthFn& width)
{
    std::vector<std::string> lines;
    std::string src = text ? text : "";
    size_t start = 0;
    while (true) {
        size_t end = src.find_first_of("\r\n", start);
        std::string para = src.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            // Greedy wrapping: take as much as fits, cut after the last blank that fits.
            size_t p = 0;
            // Lets an empty paragraph through once, so a blank line in the text stays a blank line
            // in the result.
            bool first = true;
            while (first || p < para.size()) {
                first = false;
                size_t n = para.size() - p;
                if (width(para.data() + p, static_cast<int>(n)) <= maxWidth) {
                    lines.push_back(para.substr(p));
                    break;
                }
                // The longest prefix that fits.
                size_t fit = 0;
                while (fit < n && width(para.data() + p, static_cast<int>(fit + 1)) <= maxWidth)
                    ++fit;
                size_t cut = std::string::npos;
                // Starts at the character just after the fitting prefix, so a word ending exactly
                // at the edge stays whole: at one unit per character and width 9, "hello big
                // world" cuts at 9 and yields "hello big".
                for (size_t i = fit; i > 0; --i) {
                    if (para[p + i] == ' ') {
                        cut = i;
                        break;
                    }
                }
                size_t next;
                if (cut != std::string::npos && cut > 0) {
                    size_t e = cut;
                    while (e > 0 && para[p + e - 1] == ' ')
                        --e;
                    lines.push_back(para.substr(p, e));
                    next = p + cut;
                } else {
                    // Without this, a character wider than maxWidth would leave p where it is and
                    // the loop would not end.
                    if (fit == 0)
                        fit = 1;  // at least one character per line
                    lines.push_back(para.substr(p, fit));
                    next = p + fit;
                }
                // If nothing but blanks is left, p reaches the end and no empty line follows.
                while (next < para.size() && para[next] == ' ')
                    ++next;
                p = next;
            }
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
        if (src[end] == '\r' && start < src.size() && src[start] == '\n')
            ++start;
    }
    return lines;
}

}  // namespace win::controls
