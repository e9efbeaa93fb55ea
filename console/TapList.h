#pragma once
// Listeners of one kind, each under an id until removed. Calling them costs
// nothing when there are none, copies nothing when there are some, and lets a
// listener remove listeners (itself included) while they are being called.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace console {

template <typename... Args>
class TapList {
public:
    using Tap = std::function<void(Args...)>;

    void Add(int id, Tap tap) { taps_.emplace_back(id, std::move(tap)); }

    void Remove(int id)
    {
        for (auto& entry : taps_)
            if (entry.first == id)
                entry.second = nullptr; // erased once no call is walking the list
        Compact();
    }

    bool Empty() const { return taps_.empty(); }

    void Call(Args... args)
    {
        if (taps_.empty())
            return;
        ++calling_;
        // By index: a tap added meanwhile is called too; removed ones are empty.
        for (std::size_t i = 0; i < taps_.size(); ++i)
            if (taps_[i].second)
                taps_[i].second(args...);
        --calling_;
        Compact();
    }

private:
    void Compact()
    {
        if (calling_ == 0)
            std::erase_if(taps_, [](const auto& entry) { return !entry.second; });
    }

    std::vector<std::pair<int, Tap>> taps_;
    int calling_ = 0;
};

} // namespace console
