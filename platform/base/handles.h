// Handle tables: small integers with a generation count, never raw pointers. A handle whose
// slot was freed (or never existed) does not resolve, so a stale handle fails like a bad one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace base {

// A handle is (generation << 16) | slot, with slot >= 1 and generation >= 1, under a tag in the
// top bits so that handles of different kinds never collide. Slot 0 is never used.
template <typename T>
class HandleTable {
public:
    explicit HandleTable(uint32_t tag, uint32_t firstSlot = 1) : tag_(tag & 0xF), first_(firstSlot)
    {}

    uint32_t add(std::unique_ptr<T> obj)
    {
        uint32_t slot = 0;
        for (uint32_t i = first_; i < entries_.size(); ++i)
            if (!entries_[i].obj) {
                slot = i;
                break;
            }
        if (slot == 0) {
            if (entries_.size() < first_)
                entries_.resize(first_);
            slot = static_cast<uint32_t>(entries_.size());
            if (slot > 0xFFF)
                return 0;  // table full
            entries_.emplace_back();
        }
        Entry& e = entries_[slot];
        e.generation = (e.generation % 0xFFF) + 1;
        e.obj = std::move(obj);
        return make(slot, e.generation);
    }

    T* get(uint32_t h) const
    {
        if ((h >> 28) != tag_)
            return nullptr;
        uint32_t slot = h & 0xFFF;
        uint32_t gen = (h >> 12) & 0xFFF;
        if (slot >= entries_.size())
            return nullptr;
        const Entry& e = entries_[slot];
        if (!e.obj || e.generation != gen)
            return nullptr;
        return e.obj.get();
    }

    // Removes the object and returns it; the handle is stale from then on.
    std::unique_ptr<T> remove(uint32_t h)
    {
        if (!get(h))
            return nullptr;
        return std::move(entries_[h & 0xFFF].obj);
    }

    template <typename F>
    void forEach(F&& f) const
    {
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].obj)
                f(make(i, entries_[i].generation), *entries_[i].obj);
    }

    void clear()
    {
        for (auto& e : entries_)
            e.obj.reset();
    }

private:
    struct Entry {
        uint32_t generation = 0;
        std::unique_ptr<T> obj;
    };
    uint32_t make(uint32_t slot, uint32_t gen) const
    {
        return (tag_ << 28) | (gen << 12) | slot;
    }

    uint32_t tag_;
    uint32_t first_;
    std::vector<Entry> entries_;
};

// Tags of the handle kinds; 0 is reserved so that small constants (HWND_DESKTOP 1 to
// HWND_BOTTOM 4) never look like handles.
enum HandleTag : uint32_t {
    TagWindow = 1,
    TagPS = 2,
    TagDC = 3,
    TagPointer = 4,
    TagAccel = 5,
    TagSwitch = 6,
    TagQueue = 7,
    TagAnchor = 8,
    TagFile = 9,  // not used for 16-bit file handles, which have their own table
    TagRegion = 10,
};

}  // namespace base
