#pragma once

#include "pack/ArchiveCatalog.h"
#include "pack/ArchiveReader.h"
#include "platform/image/Image.h"
#include "platform/mesh/XFileLoader.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorna {

// Decodes the pack's images (with their mip chains) and parses its .X models on a worker thread
// while the engine loads, so a texture or mesh load mostly finds that work done and only the GL
// part is left for the loading thread. Each member is done once, by whichever thread gets to it
// first: the worker goes through the pack in order, the loading thread claims what it needs
// before the worker reaches it. Results not yet taken are held up to a memory budget; the
// worker waits when it is that far ahead. The un-scrambled pack image must not change while the
// worker runs.
class AssetPrefetch {
public:
    struct Taken {
        bool prefetched = false;                 // false: the caller reads the member itself
        std::optional<image::Image> image;       // an image member (nothing: not a readable image)
        std::optional<mesh::ParsedXFile> model;  // a model member (nothing: see error)
        std::string error;                       // why the model could not be read
    };

    explicit AssetPrefetch(std::span<const std::uint8_t> packImage, std::size_t budgetBytes = std::size_t(96) << 20);
    // Stops after the member being read and waits for the worker.
    ~AssetPrefetch();
    AssetPrefetch(const AssetPrefetch&) = delete;
    AssetPrefetch& operator=(const AssetPrefetch&) = delete;

    // What the worker made of member `name` (names compare as the pack compares them), waiting
    // while it is being read. Not prefetched when the pack has no such image or model, the
    // worker has not reached it yet (it then leaves it to the caller) or it was taken before.
    Taken take(std::string_view name);

private:
    enum class State { Waiting, Reading, Ready, Taken };
    struct Entry {
        std::size_t index = 0;  // in the catalog
        State state = State::Waiting;
        Taken result;
        std::size_t bytes = 0;
    };
    struct NameLess {
        bool operator()(std::string_view a, std::string_view b) const { return pack::ArchiveReader::compareNames(a, b) < 0; }
        using is_transparent = void;
    };

    void run(pack::ArchiveCatalog& catalog);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry, NameLess> entries_;
    std::vector<std::string> order_;  // the pack's images and models in pack order
    std::size_t budgetBytes_;
    std::size_t heldBytes_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace vorna
