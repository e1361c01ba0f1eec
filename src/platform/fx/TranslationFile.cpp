/*
 * Turns a table of translated effects into bytes and back, and answers lookups by source text from
 * tables loaded out of files. Writer and Reader mirror each other field by field, so the order and
 * width of every field must change on both sides together. Loading parses a file into a fresh
 * table and, only if that succeeds, appends it to a list guarded by a mutex. Lookups and program
 * preparation take the same mutex and use the last table in the list.
 */
#include "platform/fx/TranslationFile.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/GlApi.h"
#include "platform/os/FileBytes.h"

#include <memory>
#include <mutex>
#include <optional>

namespace vorna::fx {

namespace {

// The trailing space matters: the target's name follows directly and a newline ends the line, so
// the reader takes everything between this and the first newline as the target.
constexpr std::string_view magic = "vorna effect translations 1 ";

std::string_view targetName(ShaderTarget target)
{
    return target == ShaderTarget::Essl300 ? "essl300" : "glsl450";
}

class Writer {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u32(std::uint32_t value)
    {
        // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void u64(std::uint64_t value)
    {
        u32(static_cast<std::uint32_t>(value));
        u32(static_cast<std::uint32_t>(value >> 32));
    }
    void text(std::string_view value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every read checks the bounds; after the first failure the reader stays failed and yields zeros.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    // Cannot wrap: position_ only advances after need() has found the bytes, so it never passes
    // the end.
    std::size_t remaining() const { return bytes_.size() - position_; }

    std::uint8_t u8()
    {
        if (!need(1)) {
            return 0;
        }
        return bytes_[position_++];
    }
    std::uint32_t u32()
    {
        if (!need(4)) {
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(bytes_[position_++]) << (8 * i);
        }
        return value;
    }
    std::uint64_t u64()
    {
        // The low half is read in its own statement because the operands of | have no fixed order;
        // two reads in one expression could swap the halves.
        const std::uint64_t low = u32();
        return low | (static_cast<std::uint64_t>(u32()) << 32);
    }
    std::string text()
    {
        // A failed length read gives 0, but need(0) fails as well once ok_ is false, so the result
        // is an empty string.
        const std::uint32_t size = u32();
        if (!need(size)) {
            return {};
        }
        std::string value(reinterpret_cast<const char*>(bytes_.data() + position_), size);
        position_ += size;
        return value;
    }
    // A count of items each at least `itemBytes` long: a count the rest cannot hold fails, so a
    // damaged file never makes a huge allocation.
    std::uint32_t count(std::size_t itemBytes)
    {
        const std::uint32_t value = u32();
        // Multiplied in 64 bits so a large count cannot wrap on a 32-bit build. With 30-byte
        // items, a count of 5 needs 150 bytes and fails when 149 are left.
        if (ok_ && static_cast<std::uint64_t>(value) * itemBytes > remaining()) {
            ok_ = false;
            return 0;
        }
        return value;
    }

private:
    bool need(std::size_t size)
    {
        // Compares with what is left instead of adding size to the position, a sum that could
        // overflow where size_t has 32 bits.
        if (ok_ && size <= remaining()) {
            return true;
        }
        ok_ = false;
        return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

void writePass(Writer& out, const TranslatedPass& pass)
{
    out.text(pass.vertexGlsl);
    out.text(pass.fragmentGlsl);
    out.u32(pass.uniforms.size);
    out.u32(static_cast<std::uint32_t>(pass.uniforms.members.size()));
    for (const UniformMember& member : pass.uniforms.members) {
        out.text(member.name);
        out.u8(static_cast<std::uint8_t>(member.base));
        out.u32(member.offset);
        out.u32(member.rows);
        out.u32(member.vectorSize);
        out.u32(member.matrixStride);
        out.u8(member.columnRegisters ? 1 : 0);
        out.u32(member.arraySize);
        out.u32(member.arrayStride);
    }
    out.u32(static_cast<std::uint32_t>(pass.bindings.samplers.size()));
    for (const auto& [name, unit] : pass.bindings.samplers) {
        out.text(name);
        out.u32(unit);
    }
    out.text(pass.bindings.uniformBlock);
}

// After a failed read the pass comes back partly filled; readTranslationTable checks ok() at the
// end and then drops the whole result.
TranslatedPass readPass(Reader& in)
{
    TranslatedPass pass;
    pass.vertexGlsl = in.text();
    pass.fragmentGlsl = in.text();
    pass.uniforms.size = in.u32();
    // The least a member takes: 4 bytes of name length, 1 for the base, 16 for four u32 fields, 1
    // for the register flag and 8 for the two array fields, 30 in all.
    const std::uint32_t members = in.count(30);
    for (std::uint32_t i = 0; i < members && in.ok(); ++i) {
        UniformMember& member = pass.uniforms.members.emplace_back();
        member.name = in.text();
        const std::uint8_t base = in.u8();
        // Checked before the cast so that the enum only holds named values: a byte of 7 becomes
        // Other.
        member.base = base <= static_cast<std::uint8_t>(UniformMember::Base::Other) ? static_cast<UniformMember::Base>(base)
                                                                                    : UniformMember::Base::Other;
        member.offset = in.u32();
        member.rows = in.u32();
        member.vectorSize = in.u32();
        member.matrixStride = in.u32();
        member.columnRegisters = in.u8() != 0;
        member.arraySize = in.u32();
        member.arrayStride = in.u32();
    }
    // A sampler with an empty name still takes 8 bytes, its name length and its unit.
    const std::uint32_t samplers = in.count(8);
    for (std::uint32_t i = 0; i < samplers && in.ok(); ++i) {
        // Read before the call below, since the order in which arguments are evaluated is
        // unspecified and the name comes first in the file.
        std::string name = in.text();
        pass.bindings.samplers.emplace_back(std::move(name), in.u32());
    }
    pass.bindings.uniformBlock = in.text();
    return pass;
}

// Every table loaded stays for the life of the process, so the passes handed out stay valid;
// the newest one answers.
std::mutex loadedMutex;
// The vector may move its elements as it grows, but the shared pointers keep each table at the
// same address.
std::vector<std::shared_ptr<const TranslationTable>> loaded;

}  // namespace

ShaderTarget deviceShaderTarget()
{
    return gfx::glEs ? ShaderTarget::Essl300 : ShaderTarget::Glsl450;
}

std::uint64_t translationKey(std::string_view source)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : source) {
        // Plain char may be signed: without the cast a byte such as 0xE9 would be sign-extended
        // and flip the upper 56 bits too, giving different keys on different platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<std::uint8_t> writeTranslationTable(const TranslationTable& table, ShaderTarget target)
{
    Writer out;
    const std::string header = std::string(magic) + std::string(targetName(target)) + "\n";
    out.bytes().assign(header.begin(), header.end());
    out.u32(static_cast<std::uint32_t>(table.size()));
    // The map iterates in ascending key order, so equal tables give identical bytes.
    for (const auto& [key, techniques] : table) {
        out.u64(key);
        out.u32(static_cast<std::uint32_t>(techniques.size()));
        for (const std::vector<TranslatedPass>& passes : techniques) {
            out.u32(static_cast<std::uint32_t>(passes.size()));
            for (const TranslatedPass& pass : passes) {
                writePass(out, pass);
            }
        }
    }
    // bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.bytes());
}

bool readTranslationTable(std::span<const std::uint8_t> bytes, ShaderTarget target, TranslationTable& table,
                          std::string& error)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t end = text.find('\n');
    // The magic holds no newline, so once it matches, the first newline lies behind it and the
    // subtraction below cannot wrap.
    if (end == std::string_view::npos || text.substr(0, magic.size()) != magic) {
        error = "not an effect translations file";
        return false;
    }
    // For "vorna effect translations 1 essl300" the magic is 28 characters and the newline is at
    // 35, which leaves the 7 of "essl300".
    const std::string_view madeFor = text.substr(magic.size(), end - magic.size());
    if (madeFor != targetName(target)) {
        error = "the translations are " + std::string(madeFor) + ", this build needs " + std::string(targetName(target));
        return false;
    }
    Reader in(bytes.subspan(end + 1));
    TranslationTable result;
    // An effect takes at least 12 bytes: its 8-byte key and its technique count.
    const std::uint32_t effects = in.count(12);
    for (std::uint32_t e = 0; e < effects && in.ok(); ++e) {
        const std::uint64_t key = in.u64();
        EffectPasses& techniques = result[key];
        const std::uint32_t techniqueCount = in.count(4);
        for (std::uint32_t t = 0; t < techniqueCount && in.ok(); ++t) {
            std::vector<TranslatedPass>& passes = techniques.emplace_back();
            // A pass takes at least six u32 values, 24 bytes: two GLSL lengths, the uniform size,
            // the member and sampler counts and the length of the block's name.
            const std::uint32_t passCount = in.count(24);
            for (std::uint32_t p = 0; p < passCount && in.ok(); ++p) {
                passes.push_back(readPass(in));
            }
        }
    }
    if (!in.ok()) {
        // The reader counts from behind the header line, so the header's length is added to give
        // an offset in the file.
        error = "truncated or damaged near byte " + std::to_string(end + 1 + in.position());
        return false;
    }
    if (in.remaining() != 0) {
        error = std::to_string(in.remaining()) + " bytes after the last effect";
        return false;
    }
    // The caller's table is replaced only here, so it keeps its contents on every failure.
    table = std::move(result);
    return true;
}

bool loadEffectTranslations(const std::string& path, std::string& error)
{
    const std::optional<std::vector<std::uint8_t>> bytes = os::readFileBytes(path, error);
    if (!bytes) {
        return false;
    }
    auto table = std::make_shared<TranslationTable>();
    if (!readTranslationTable(*bytes, deviceShaderTarget(), *table, error)) {
        error = path + ": " + error;
        return false;
    }
    // Taken only after reading and parsing, so lookups do not wait for the file.
    const std::lock_guard lock(loadedMutex);
    loaded.push_back(std::move(table));
    return true;
}

const EffectPasses* findLoadedTranslation(std::string_view source)
{
    const std::lock_guard lock(loadedMutex);
    if (loaded.empty()) {
        return nullptr;
    }
    const auto found = loaded.back()->find(translationKey(source));
    // The pointer stays good after the lock is released, because a table is const once listed and
    // is never removed. A source found only in an earlier table gives null.
    return found != loaded.back()->end() ? &found->second : nullptr;
}

void prepareLoadedPrograms(gfx::Device& device)
{
    // Held during the whole walk, and std::mutex is not recursive: nothing the device does in this
    // call may load or look up translations on this thread.
    const std::lock_guard lock(loadedMutex);
    if (loaded.empty()) {
        return;
    }
    for (const auto& [key, techniques] : *loaded.back()) {
        for (const std::vector<TranslatedPass>& passes : techniques) {
            for (const TranslatedPass& pass : passes) {
                device.prepareShaderProgram(pass.vertexGlsl, pass.fragmentGlsl);
            }
        }
    }
}

}  // namespace vorna::fx
