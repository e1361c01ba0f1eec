#pragma once

#include "pack/ArchiveCatalog.h"
#include "pack/ArchiveReader.h"
#include "platform/image/Image.h"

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

// Decodes the pack's images (and their mip chains) on a worker thread while the engine loads,
// so a texture load mostly finds its picture decoded and only the upload is left for the
// loading thread. Each image is decoded once, by whichever thread gets to it first: the worker
// goes through the pack in order, the loading thread claims what it needs before the worker
// reaches it. Decoded pictures not yet taken are held up to a memory budget; the worker waits
// when it is that far ahead. The un-scrambled pack image must not change while the worker runs.
class ImagePrefetch {
public:
    struct Taken {
        bool prefetched = false;             // false: the caller decodes the member itself
        std::optional<image::Image> image;   // the worker's result (nothing: not a readable image)
    };

    ImagePrefetch(std::span<const std::uint8_t> packImage, std::size_t budgetBytes = std::size_t(96) << 20);
    // Stops after the image being decoded and waits for the worker.
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // The prefetch running now, or null.
    static ImagePrefetch* instance();

    // The decoded picture of member `name` (names compare as the pack compares them), waiting
    // while the worker decodes it. Not prefetched when the pack has no such image, the worker
    // has not reached it yet (it then leaves it to the caller) or it was taken before.
    Taken take(std::string_view name);

private:
    enum class State { Waiting, Decoding, Ready, Taken };
    struct Entry {
        State state = State::Waiting;
        std::optional<image::Image> image;
        std::size_t bytes = 0;
    };
    struct NameLess {
        bool operator()(std::string_view a, std::string_view b) const { return pack::ArchiveReader::compareNames(a, b) < 0; }
        using is_transparent = void;
    };

    void run(pack::ArchiveCatalog& catalog, const std::vector<std::size_t>& indices);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry, NameLess> entries_;
    std::vector<std::string> order_;  // the pack's images in pack order
    std::size_t budgetBytes_;
    std::size_t heldBytes_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace vorna
