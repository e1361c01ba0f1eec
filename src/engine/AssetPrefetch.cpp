/*
 * Unpacks and decodes a pack's images and models on a worker thread, in catalogue order, so that
 * take can hand over finished results. The mutex guards each entry's state and result, the held
 * byte count and the stop flag, and one condition variable serves both the worker waiting for room
 * and a caller waiting for a result. The names and their order are complete before the thread
 * starts and do not change afterwards, so the worker can walk them unlocked.
 */
#include "engine/AssetPrefetch.h"

#include "platform/image/ImageDecoder.h"

#include <algorithm>
#include <cctype>

namespace vorna {

namespace {

enum class Kind { Other, Image, Model };

Kind kindOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return Kind::Other;
    }
    // Lowercasing the extension makes "Leaf.PNG" count as an image.
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "dds") {
        return Kind::Image;
    }
    return extension == "x" ? Kind::Model : Kind::Other;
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

AssetPrefetch::AssetPrefetch(std::span<const std::uint8_t> packImage, std::size_t budgetBytes)
    : budgetBytes_(budgetBytes)
{
    std::string error;
    std::optional<pack::ArchiveCatalog> catalog = pack::ArchiveCatalog::open(packImage, error);
    if (!catalog) {
        return;  // the loader reports an unreadable pack when the first member is asked for
    }
    for (std::size_t i = 0; i < catalog->entries().size(); ++i) {
        const std::string& name = catalog->entries()[i].file.rawName;
        // If a name occurs twice in the catalogue, the first entry wins and the name is queued
        // once.
        if (kindOf(name) != Kind::Other && entries_.try_emplace(name).second) {
            entries_[name].index = i;
            order_.push_back(name);
        }
    }
    worker_ = std::thread([this, catalog = std::move(*catalog)]() mutable { run(catalog); });
}

AssetPrefetch::~AssetPrefetch()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Wakes a worker waiting for room, which would otherwise never see the flag and would block
    // the join.
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

AssetPrefetch::Taken AssetPrefetch::take(std::string_view name)
{
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        return {};
    }
    Entry& entry = found->second;
    if (entry.state == State::Waiting || entry.state == State::Taken) {
        entry.state = State::Taken;  // the caller reads it; the worker passes it by
        return {};
    }
    // Only an entry being read gets this far. The worker finishes it without waiting for room, so
    // a full budget cannot block this wait.
    changed_.wait(lock, [&] { return entry.state == State::Ready || stop_; });
    if (entry.state != State::Ready) {
        return {};
    }
    entry.state = State::Taken;
    heldBytes_ -= entry.bytes;
    Taken taken = std::move(entry.result);
    taken.prefetched = true;
    entry.result = {};
    lock.unlock();
    changed_.notify_all();  // the worker may be waiting for room
    return taken;
}

void AssetPrefetch::run(pack::ArchiveCatalog& catalog)
{
    std::vector<std::uint8_t> bytes;
    for (const std::string& name : order_) {
        Entry* entry = nullptr;
        {
            std::unique_lock lock(mutex_);
            // The budget is checked before reading, so one asset may overshoot it: with a budget
            // of 100 and 90 held, a 50-byte asset brings it to 150 - 10 = 140, and the worker then
            // waits until less than 100 is held.
            changed_.wait(lock, [&] { return stop_ || heldBytes_ < budgetBytes_; });
            if (stop_) {
                return;
            }
            entry = &entries_.find(name)->second;
            if (entry->state != State::Waiting) {
                continue;
            }
            entry->state = State::Reading;
        }
        Taken result;
        std::size_t held = 0;
        // Decoding runs without the lock, so callers can take other assets meanwhile. A failure
        // still ends as Ready, with its error text and no held bytes.
        if (!catalog.unpack(entry->index, bytes, result.error)) {
            result.error = "cannot unpack it: " + result.error;
        } else if (kindOf(name) == Kind::Image) {
            result.image = image::decodeImage(bytes, result.error);
            held = imageBytes(result.image);
        } else if (mesh::ParsedXFile parsed; mesh::parseXFile(bytes, name, parsed, result.error)) {
            result.model = std::move(parsed);
            held = bytes.size();  // the parsed meshes take about as much as their text
        }
        {
            const std::lock_guard lock(mutex_);
            entry->result = std::move(result);
            entry->bytes = held;
            entry->state = State::Ready;
            heldBytes_ += held;
        }
        changed_.notify_all();
    }
}

}  // namespace vorna
