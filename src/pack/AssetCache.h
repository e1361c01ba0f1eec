#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace vorna::pack {

// Objects made from pack members, kept by the exact name they were asked for (case and slashes
// matter here, unlike in the archive), in creation order. The cache owns them; callers borrow.
// Objects of any type may be stored; an entry only answers requests for its own type.
class AssetCache {
public:
    AssetCache() = default;
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;
    ~AssetCache() { clear(); }

    template <typename Object>
    Object* find(std::string_view name) const
    {
        for (const Entry& entry : entries_)
            if (entry.name == name)
                return entry.type == std::type_index(typeid(Object)) ? static_cast<Object*>(entry.object.get()) : nullptr;
        return nullptr;
    }

    template <typename Object>
    Object* add(std::string name, std::unique_ptr<Object> object)
    {
        Object* raw = object.get();
        entries_.push_back({std::move(name), std::type_index(typeid(Object)), std::shared_ptr<void>(std::move(object))});
        return raw;
    }

    std::size_t size() const { return entries_.size(); }

    // Destroys the objects in creation order.
    void clear()
    {
        for (Entry& entry : entries_)
            entry.object.reset();
        entries_.clear();
    }

private:
    struct Entry {
        std::string name;
        std::type_index type;
        std::shared_ptr<void> object;  // keeps the deleter of the real type
    };
    std::vector<Entry> entries_;
};

}  // namespace vorna::pack
