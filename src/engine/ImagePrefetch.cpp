/*
 * Lists the pack's images, then decodes them one by one on a worker while take() hands results to
 * the loading thread. An entry goes from Waiting to Decoding to Ready to Taken, or straight from
 * Waiting to Taken when the caller gets there first. The mutex guards the states, the held byte
 * count and the stop flag, and one condition variable signals both a finished picture and freed
 * room.
 */
#include "engine/ImagePrefetch.h"

#include "pack/ArchiveCatalog.h"
#include "platform/image/ImageDecoder.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace vorna {

namespace {

std::atomic<ImagePrefetch*> current{nullptr};

bool isImageName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(name.substr(dot + 1));
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "dds";
}

std::size_t imageBytes(const std::optional<image::Image>& image)
{
    std::size_t bytes = 0;
    if (image) {
        for (const image::MipLevel& level : image->levels) {
            bytes += level.data.size();
        }
    }
    return bytes;
}

}  // namespace

ImagePrefetch::ImagePrefetch(std::span<const std::uint8_t> packImage, std::size_t budgetBytes)
    : budgetBytes_(budgetBytes)
{
    std::string error;
    std::optional<pack::ArchiveCatalog> catalog = pack::ArchiveCatalog::open(packImage, error);
    if (!catalog) {
        return;  // the loader reports an unreadable pack when the first member is asked for
    }
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < catalog->entries().size(); ++i) {
        const std::string& name = catalog->entries()[i].file.rawName;
        // A repeated name is skipped, which keeps order_ and indices parallel: order_[i] is the
        // name of catalog entry indices[i]. The map gains no entries after this loop, so the
        // worker may hold a pointer to one without the lock.
        if (isImageName(name) && entries_.try_emplace(name).second) {
            order_.push_back(name);
            indices.push_back(i);
        }
    }
    current = this;
    worker_ = std::thread([this, catalog = std::move(*catalog), indices = std::move(indices)]() mutable {
        run(catalog, indices);
    });
}

ImagePrefetch::~ImagePrefetch()
{
    {
        // Set under the lock so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    ImagePrefetch* self = this;
    // Clears the global pointer only if it still names this object; a prefetch created later stays
    // registered.
    current.compare_exchange_strong(self, nullptr);
}

ImagePrefetch* ImagePrefetch::instance() { return current; }

ImagePrefetch::Taken ImagePrefetch::take(std::string_view name)
{
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        return {};
    }
    Entry& entry = found->second;
    if (entry.state == State::Waiting || entry.state == State::Taken) {
        entry.state = State::Taken;  // the caller decodes it; the worker passes it by
        return {};
    }
    // Only Decoding or Ready gets here, so the wait lasts for one picture at most.
    changed_.wait(lock, [&] { return entry.state == State::Ready || stop_; });
    if (entry.state != State::Ready) {
        return {};
    }
    entry.state = State::Taken;
    heldBytes_ -= entry.bytes;
    Taken taken{true, std::move(entry.image)};
    entry.image.reset();
    lock.unlock();
    changed_.notify_all();  // the worker may be waiting for room
    return taken;
}

void ImagePrefetch::run(pack::ArchiveCatalog& catalog, const std::vector<std::size_t>& indices)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Entry* entry = nullptr;
        {
            std::unique_lock lock(mutex_);
            // The budget is tested before decoding, so the total can overshoot by one picture:
            // with a budget of 96 MiB and 95 held, a 10 MiB image still goes ahead and leaves 105.
            changed_.wait(lock, [&] { return stop_ || heldBytes_ < budgetBytes_; });
            if (stop_) {
                return;
            }
            entry = &entries_.find(order_[i])->second;
            if (entry->state != State::Waiting) {
                continue;
            }
            entry->state = State::Decoding;
        }
        std::string error;
        std::optional<image::Image> image;
        // Unpacking and decoding run without the lock, so take() can claim other entries
        // meanwhile. A failure leaves the image empty but the entry still becomes Ready, or a
        // waiting take() would sleep on.
        if (catalog.unpack(indices[i], bytes, error)) {
            image = image::decodeImage(bytes, error);
        }
        {
            const std::lock_guard lock(mutex_);
            entry->bytes = imageBytes(image);
            entry->image = std::move(image);
            entry->state = State::Ready;
            heldBytes_ += entry->bytes;
        }
        changed_.notify_all();
    }
}

}  // namespace vorna
