/*
 * Loads a text .X model in two stages. parseXFile checks the header and runs a recursive-descent
 * parser that builds a tree of plain ParsedFrame values, without touching the allocator;
 * instantiateXFile then walks that tree and has the caller's allocator create the real frames and
 * containers. Syntax errors travel as a ParseError exception inside the first stage and leave it
 * as a message with a line number. The second stage reports failure through null returns and
 * destroys what it had created. loadHierarchyFromX runs both stages in a row.
 */
#include "platform/mesh/XFileLoader.h"

#include "platform/mesh/DecimalFloat.h"
#include "platform/mesh/XFileTokenizer.h"
#include "platform/mesh/XMeshData.h"

#include <charconv>
#include <map>
#include <optional>

namespace vorna::mesh {

namespace {

// checkHeader refuses anything shorter, and parseXFile starts the parser's text right after these
// bytes.
constexpr std::size_t headerSize = 16;
// Deeper nesting than any real model, shallow enough that hostile files cannot exhaust the stack.
constexpr int maxFrameDepth = 200;

// Thrown by XFileParser::fail from any nesting depth and caught in parseXFile, so the parsing
// methods need no error returns.
struct ParseError {
    int line;
    std::string message;
};

struct ParsedMesh {
    std::string name;
    Mesh mesh;
    std::vector<Material> materials;
};

// Children are held by value, so an exception in the middle of parsing releases the partial tree
// by itself. Their order is the file's order and is kept when the real frames are linked.
struct ParsedFrame {
    std::string name;
    math::Matrix4 transform = math::Matrix4::identity();
    std::vector<ParsedMesh> meshes;
    std::vector<ParsedFrame> children;
};

std::string describe(const XToken& token)
{
    switch (token.kind) {
    case XTokenKind::Word: return "'" + std::string(token.text) + "'";
    case XTokenKind::String: return "the string \"" + std::string(token.text) + "\"";
    case XTokenKind::Guid: return "a GUID";
    case XTokenKind::OpenBrace: return "'{'";
    case XTokenKind::CloseBrace: return "'}'";
    case XTokenKind::End: return "the end of the file";
    }
    return "?";
}

// Some exporters double the backslashes of texture paths as if strings had escapes; the text
// format has none, so taken literally the path would hold an empty folder name. Either
// spelling means one separator.
std::string collapseDoubleBackslashes(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        // Skips the second backslash of a pair. Pairs are taken from the left, so four in a row
        // become two, and a single one stays as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            ++i;
        }
    }
    return result;
}

// Reads objects by recursive descent over one token stream. Each parse method is entered after the
// object's opening brace was read and returns once its closing brace is consumed; the caller
// depends on that to continue at the next object.
class XFileParser {
public:
    explicit XFileParser(std::string_view body) : tokens_(body, 1) {}

    // The top-level frames, with meshes outside any frame wrapped in unnamed frames.
    std::vector<ParsedFrame> parseFile()
    {
        std::vector<ParsedFrame> roots;
        for (XToken token = tokens_.next(); token.kind != XTokenKind::End; token = tokens_.next()) {
            if (token.kind == XTokenKind::OpenBrace) {
                // A reference at the top level has nothing to attach to: its syntax is checked and
                // the name dropped.
                skipReference();
                continue;
            }
            if (token.kind != XTokenKind::Word) {
                fail(token.line, "expected a template or data object, found " + describe(token));
            }
            // Templates only describe the format's types. The parser has the types it needs built
            // in, so the declarations are skipped.
            if (token.text == "template") {
                skipTemplate();
                continue;
            }
            const std::string name = openObject(token);
            if (token.text == "Frame") {
                roots.push_back(parseFrame(name, token.line, 1));
            } else if (token.text == "Mesh") {
                // The holder keeps its default identity transform, so the mesh stays where its
                // coordinates put it.
                ParsedFrame holder;
                holder.meshes.push_back(parseMesh(name, token.line));
                roots.push_back(std::move(holder));
            } else if (token.text == "Material") {
                // Stored for later references from material lists. A lookup sees only what was
                // read before it, so a material has to precede the meshes that name it; a repeated
                // name replaces the earlier entry.
                namedMaterials_[name] = parseMaterial(token.line);
            } else {
                skipBody(token);
            }
        }
        return roots;
    }

private:
    // Being noreturn lets callers go on as if the checked condition held, as readFloat does when
    // it dereferences its optional after the check.
    [[noreturn]] static void fail(int line, std::string message) { throw ParseError{line, std::move(message)}; }

    // Reports two lines: where the input ended, and where the object that lacks its brace began,
    // which is usually the more useful one.
    [[noreturn]] static void failUnclosed(int line, std::string_view object, int openLine)
    {
        fail(line, "'" + std::string(object) + "' opened on line " + std::to_string(openLine) + " is not closed");
    }

    // After the object's type word: its optional name and GUID and the opening brace.
    std::string openObject(const XToken& type)
    {
        std::string name;
        XToken token = tokens_.next();
        if (token.kind == XTokenKind::Word) {
            name = std::string(token.text);
            token = tokens_.next();
        }
        // The GUID is accepted but not kept; objects are found by name alone.
        if (token.kind == XTokenKind::Guid) {
            token = tokens_.next();
        }
        if (token.kind != XTokenKind::OpenBrace) {
            fail(token.line, "expected '{' after '" + std::string(type.text) + "', found " + describe(token));
        }
        return name;
    }

    // Skips to the brace closing an object whose '{' was read.
    void skipBody(const XToken& opener)
    {
        // Counts open braces, starting with the one already read. For a body such as "a { b } }"
        // the depth goes 1, 2, 1, 0 and the loop stops on the outer brace.
        int depth = 1;
        while (depth > 0) {
            const XToken token = tokens_.next();
            if (token.kind == XTokenKind::End) {
                failUnclosed(token.line, opener.text, opener.line);
            }
            depth += token.kind == XTokenKind::OpenBrace;
            depth -= token.kind == XTokenKind::CloseBrace;
        }
    }

    void skipTemplate()
    {
        // Both tokens are read before either is checked. The name then serves as the opener, so an
        // unclosed template is reported under its own name.
        const XToken name = tokens_.next();
        const XToken brace = tokens_.next();
        if (name.kind != XTokenKind::Word || brace.kind != XTokenKind::OpenBrace) {
            fail(name.line, "malformed template declaration");
        }
        skipBody(name);
    }

    // "{ Name }", "{ <GUID> }" or "{ Name <GUID> }" after its '{': the referenced name.
    std::string skipReference()
    {
        std::string name;
        for (XToken token = tokens_.next(); token.kind != XTokenKind::CloseBrace; token = tokens_.next()) {
            // Only the first word is taken as the name; a second one falls through to the error.
            // The end of the file lands there too, so an unclosed reference cannot loop forever.
            if (token.kind == XTokenKind::Word && name.empty()) {
                name = std::string(token.text);
            } else if (token.kind != XTokenKind::Guid) {
                fail(token.line, "expected a name or GUID in a reference, found " + describe(token));
            }
        }
        return name;
    }

    void expectClose(const char* object)
    {
        const XToken token = tokens_.next();
        if (token.kind != XTokenKind::CloseBrace) {
            fail(token.line, std::string("expected '}' to end ") + object + ", found " + describe(token));
        }
    }

    XToken expectWord(const char* what)
    {
        const XToken token = tokens_.next();
        if (token.kind != XTokenKind::Word) {
            fail(token.line, std::string("expected ") + what + ", found " + describe(token));
        }
        return token;
    }

    float readFloat(const char* what)
    {
        const XToken token = expectWord(what);
        const std::optional<float> value = parseDecimalFloat(token.text);
        // The whole token has to be a number, so "1.5abc" is refused rather than read as 1.5.
        if (!value) {
            fail(token.line, std::string("expected ") + what + ", found " + describe(token));
        }
        return *value;
    }

    std::uint32_t readCount(const char* what)
    {
        const XToken token = expectWord(what);
        std::uint32_t value = 0;
        const char* end = token.text.data() + token.text.size();
        // from_chars takes neither a sign nor surrounding text for an unsigned value, so "-1",
        // "3.5" and numbers above 4294967295 all fail, the first two by stopping early.
        const auto [pointer, result] = std::from_chars(token.text.data(), end, value);
        if (result != std::errc() || pointer != end) {
            fail(token.line, std::string("expected ") + what + " (a whole number), found " + describe(token));
        }
        return value;
    }

    std::uint32_t readIndex(const char* what, std::uint32_t limit)
    {
        // Taken before the number is consumed, because readCount returns the value without its
        // token.
        const int line = tokens_.line();
        const std::uint32_t value = readCount(what);
        // With a limit of 4 the indices 0 to 3 pass. A limit of 0 refuses every index.
        if (value >= limit) {
            fail(line, std::string(what) + " " + std::to_string(value) + " is out of range (there are " +
                           std::to_string(limit) + ")");
        }
        return value;
    }

    math::Vector3 readVector3(const char* what)
    {
        // x and y are read in statements of their own, so the values are taken from the file in
        // the order x, y, z.
        const float x = readFloat(what);
        const float y = readFloat(what);
        return {x, y, readFloat(what)};
    }

    // The child objects of an object whose own data was read, up to its closing brace. Named
    // references are handed to `onReference`; child objects of types `onChild` does not take
    // (it returns false) are skipped.
    template <typename OnChild, typename OnReference>
    void parseChildren(const char* object, int openLine, OnChild onChild, OnReference onReference)
    {
        // The callbacks share a contract. onChild returning true must have consumed the child's
        // closing brace; returning false it must have read nothing of the body, because skipBody
        // then starts counting at the child's opening brace.
        for (XToken token = tokens_.next(); token.kind != XTokenKind::CloseBrace; token = tokens_.next()) {
            if (token.kind == XTokenKind::End) {
                failUnclosed(token.line, object, openLine);
            } else if (token.kind == XTokenKind::OpenBrace) {
                // The reference is already consumed up to its closing brace when the callback gets
                // the name, so the callback must not read tokens for it.
                onReference(skipReference(), token.line);
            } else if (token.kind == XTokenKind::Word) {
                const std::string name = openObject(token);
                if (!onChild(token, name)) {
                    skipBody(token);
                }
            } else {
                fail(token.line, std::string("expected a child object or '}' in ") + object + ", found " + describe(token));
            }
        }
    }

    static void ignoreReference(const std::string&, int) {}

    ParsedFrame parseFrame(std::string name, int line, int depth)
    {
        // Top-level frames have depth 1, so 200 levels pass and the 201st fails. The limit also
        // bounds the later recursion in instantiate and destroyHierarchy, which follow the same
        // tree.
        if (depth > maxFrameDepth) {
            fail(tokens_.line(), "frames nested more than " + std::to_string(maxFrameDepth) + " deep");
        }
        ParsedFrame frame;
        frame.name = std::move(name);
        parseChildren(
            "Frame", line,
            [&](const XToken& type, const std::string& childName) {
                if (type.text == "FrameTransformMatrix") {
                    for (int i = 0; i < 16; ++i) {
                        // The sixteen values fill the matrix row by row: value 7, counted from 0,
                        // goes to m[1][3].
                        frame.transform.m[i / 4][i % 4] = readFloat("a matrix element");
                    }
                    expectClose("FrameTransformMatrix");
                } else if (type.text == "Frame") {
                    frame.children.push_back(parseFrame(childName, type.line, depth + 1));
                } else if (type.text == "Mesh") {
                    frame.meshes.push_back(parseMesh(childName, type.line));
                } else {
                    return false;
                }
                return true;
            },
            ignoreReference);
        return frame;
    }

    // The vertices and faces come first in the file and are read before any child object, since
    // MeshNormals and MeshTextureCoords are checked against their counts.
    ParsedMesh parseMesh(const std::string& name, int line)
    {
        XMeshData data;
        data.name = name;
        const std::uint32_t vertexCount = readCount("the vertex count");
        // The list grows as numbers are really read instead of being sized from the declared
        // count, so a file that claims billions of vertices fails at the first missing number and
        // not on a huge allocation.
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            data.positions.push_back(readVector3("a vertex coordinate"));
        }
        const std::uint32_t faceCount = readCount("the face count");
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const int faceLine = tokens_.line();
            const std::uint32_t corners = readCount("the corner count of a face");
            if (corners < 3) {
                fail(faceLine, "face " + std::to_string(f) + " has " + std::to_string(corners) + " corners; at least 3 are needed");
            }
            // Faces keep their own corner counts, with all corners in one flat list: a triangle
            // followed by a quad gives faceSizes 3, 4 and seven entries in faceCorners.
            data.faceSizes.push_back(corners);
            for (std::uint32_t k = 0; k < corners; ++k) {
                data.faceCorners.push_back(readIndex("vertex index", vertexCount));
            }
        }
        parseChildren(
            "Mesh", line,
            [&](const XToken& type, const std::string&) {
                if (type.text == "MeshNormals") {
                    parseNormals(data);
                } else if (type.text == "MeshTextureCoords") {
                    parseTexCoords(data, type.line);
                } else if (type.text == "MeshMaterialList") {
                    parseMaterialList(data, type.line);
                } else {
                    return false;
                }
                return true;
            },
            ignoreReference);
        if (data.positions.empty() || data.faceSizes.empty()) {
            fail(line, "mesh '" + name + "' has no vertices or no faces");
        }
        // Braced initialisers are evaluated left to right, so buildMesh still sees the materials
        // before they are moved out of data.
        return ParsedMesh{name, buildMesh(data), std::move(data.materials)};
    }

    void parseNormals(XMeshData& data)
    {
        const std::uint32_t normalCount = readCount("the normal count");
        for (std::uint32_t i = 0; i < normalCount; ++i) {
            data.normals.push_back(readVector3("a normal coordinate"));
        }
        const int line = tokens_.line();
        const std::uint32_t faceCount = readCount("the normal face count");
        // Normal faces must mirror the mesh faces in number and in corner counts. That makes
        // normalCorners run parallel to faceCorners, so one position in both lists means the same
        // corner.
        if (faceCount != data.faceSizes.size()) {
            fail(line, "MeshNormals has " + std::to_string(faceCount) + " faces, the mesh " +
                           std::to_string(data.faceSizes.size()));
        }
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const int faceLine = tokens_.line();
            const std::uint32_t corners = readCount("the corner count of a normal face");
            if (corners != data.faceSizes[f]) {
                fail(faceLine, "normal face " + std::to_string(f) + " has " + std::to_string(corners) +
                                   " corners, the mesh face " + std::to_string(data.faceSizes[f]));
            }
            for (std::uint32_t k = 0; k < corners; ++k) {
                data.normalCorners.push_back(readIndex("normal index", normalCount));
            }
        }
        expectClose("MeshNormals");
        data.hasNormals = true;
    }

    void parseTexCoords(XMeshData& data, int line)
    {
        const std::uint32_t count = readCount("the texture coordinate count");
        // Texture coordinates belong to vertices, not to face corners, so there has to be exactly
        // one pair per position.
        if (count != data.positions.size()) {
            fail(line, "MeshTextureCoords has " + std::to_string(count) + " entries for " +
                           std::to_string(data.positions.size()) + " vertices");
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const float u = readFloat("a texture coordinate");
            data.texCoords.push_back({u, readFloat("a texture coordinate")});
        }
        expectClose("MeshTextureCoords");
        data.hasTexCoords = true;
    }

    void parseMaterialList(XMeshData& data, int openLine)
    {
        const int line = tokens_.line();
        const std::uint32_t materialCount = readCount("the material count");
        const std::uint32_t faceIndexCount = readCount("the face material count");
        for (std::uint32_t i = 0; i < faceIndexCount; ++i) {
            // Checked against the declared number of materials, which are read further down; the
            // count comparison at the end is what makes these indices valid for data.materials.
            data.faceMaterials.push_back(readIndex("material index", materialCount));
        }
        parseChildren(
            "MeshMaterialList", openLine,
            [&](const XToken& type, const std::string& name) {
                if (type.text != "Material") {
                    return false;
                }
                data.materials.push_back(parseMaterial(type.line));
                // A named material written inside a mesh also becomes available to the material
                // lists that follow it.
                if (!name.empty()) {
                    namedMaterials_[name] = data.materials.back();
                }
                return true;
            },
            [&](const std::string& name, int referenceLine) {
                const auto found = namedMaterials_.find(name);
                if (found == namedMaterials_.end()) {
                    fail(referenceLine, "reference to unknown material '" + name + "'");
                }
                // References and inline materials are appended to the same list as they come, so
                // their order in the file is the material index. The entry is copied, because
                // other lists may refer to it as well.
                data.materials.push_back(found->second);
            });
        if (data.materials.size() != materialCount) {
            fail(line, "MeshMaterialList declares " + std::to_string(materialCount) + " materials but holds " +
                           std::to_string(data.materials.size()));
        }
    }

    Material parseMaterial(int openLine)
    {
        Material material;
        // Eleven numbers in fixed order: four for the face colour with alpha, the specular power,
        // three specular and three emissive components.
        const math::Vector3 rgb = readVector3("a face colour component");
        material.diffuse = {rgb.x, rgb.y, rgb.z, readFloat("a face colour component")};
        material.power = readFloat("the specular power");
        material.specular = readVector3("a specular colour component");
        material.emissive = readVector3("an emissive colour component");
        parseChildren(
            "Material", openLine,
            [&](const XToken& type, const std::string&) {
                // Both capitalisations of the type name are accepted; the comparison is otherwise
                // exact.
                if (type.text != "TextureFilename" && type.text != "TextureFileName") {
                    return false;
                }
                const XToken file = tokens_.next();
                if (file.kind != XTokenKind::String) {
                    fail(file.line, "expected the texture file name as a string, found " + describe(file));
                }
                material.textureFilename = collapseDoubleBackslashes(file.text);
                expectClose("TextureFilename");
                return true;
            },
            ignoreReference);
        return material;
    }

    XFileTokenizer tokens_;
    std::map<std::string, Material> namedMaterials_;
};

bool checkHeader(std::span<const std::uint8_t> bytes, std::string& problem)
{
    // Only bytes 0 to 3 and 8 to 11 are examined: in "xof 0303txt 0032" these are "xof " and "txt
    // ". The length is capped by the input, so short files reach the size test below.
    const std::string_view header(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), headerSize));
    if (header.size() < headerSize || header.substr(0, 4) != "xof ") {
        problem = "not a .X file (no \"xof \" header)";
        return false;
    }
    const std::string_view format = header.substr(8, 4);
    if (format == "bin ") {
        problem = "binary .X files are not supported, only text";
        return false;
    }
    if (format == "tzip" || format == "bzip") {
        problem = "compressed .X files are not supported, only text";
        return false;
    }
    if (format != "txt ") {
        problem = "unknown .X format '" + std::string(format) + "'";
        return false;
    }
    return true;
}

// Creates the frame and its subtree through the allocator; on failure destroys what it made.
Frame* instantiate(ParsedFrame& parsed, HierarchyAllocator& allocator, std::string& error)
{
    Frame* frame = allocator.createFrame(parsed.name, error);
    if (!frame) {
        // The allocator's own reason wins; the general message fills in when it gave none. This
        // needs error to be empty on entry.
        if (error.empty()) {
            error = "the allocator refused frame '" + parsed.name + "'";
        }
        return nullptr;
    }
    frame->transform = parsed.transform;
    // Points at the link to fill next: first the frame's meshContainer, then the next member of
    // the container just added. Containers thus keep the file's order without a special case for
    // the first.
    MeshContainer** nextContainer = &frame->meshContainer;
    for (ParsedMesh& mesh : parsed.meshes) {
        MeshContainer* container =
            allocator.createMeshContainer(mesh.name, std::move(mesh.mesh), std::move(mesh.materials), error);
        if (!container) {
            if (error.empty()) {
                error = "the allocator refused mesh '" + mesh.name + "'";
            }
            // The frame has no sibling link yet, so this releases just the frame with the
            // containers and children already attached to it.
            destroyHierarchy(frame, allocator);
            return nullptr;
        }
        *nextContainer = container;
        nextContainer = &container->next;
    }
    Frame** nextChild = &frame->firstChild;
    for (ParsedFrame& child : parsed.children) {
        Frame* childFrame = instantiate(child, allocator, error);
        if (!childFrame) {
            // The failed child has already destroyed its own subtree; what remains is this frame
            // and the earlier children linked below it.
            destroyHierarchy(frame, allocator);
            return nullptr;
        }
        *nextChild = childFrame;
        nextChild = &childFrame->sibling;
    }
    return frame;
}

}  // namespace

// Holds the tree under one top frame, with the source name kept for messages of the second stage.
struct ParsedXFile::Content {
    std::string sourceName;
    ParsedFrame top;
};

// Defined here because destroying or replacing an owned Content needs its complete type, which is
// known only from this point on.
ParsedXFile::ParsedXFile() = default;
ParsedXFile::~ParsedXFile() = default;
ParsedXFile::ParsedXFile(ParsedXFile&&) noexcept = default;
ParsedXFile& ParsedXFile::operator=(ParsedXFile&&) noexcept = default;

bool parseXFile(std::span<const std::uint8_t> bytes, std::string_view sourceName, ParsedXFile& parsed,
                std::string& error)
{
    // Dropped first, so a failed parse leaves parsed empty instead of holding an earlier file.
    parsed.content_.reset();
    const std::string prefix = std::string(sourceName) + ": ";
    std::string problem;
    if (!checkHeader(bytes, problem)) {
        error = prefix + problem;
        return false;
    }

    std::vector<ParsedFrame> roots;
    try {
        // The subtraction is unsigned and would wrap for fewer than 16 bytes; checkHeader has
        // refused those already.
        const std::string_view body(reinterpret_cast<const char*>(bytes.data()) + headerSize, bytes.size() - headerSize);
        roots = XFileParser(body).parseFile();
    } catch (const ParseError& failure) {
        // Gives "model.x:12: message", while errors without a line use the prefix form "model.x:
        // message".
        error = std::string(sourceName) + ":" + std::to_string(failure.line) + ": " + failure.message;
        return false;
    }
    if (roots.empty()) {
        error = prefix + "the file holds no frame and no mesh";
        return false;
    }

    auto content = std::make_unique<ParsedXFile::Content>();
    content->sourceName = sourceName;
    // A single root becomes the top frame itself. Several roots are placed under an unnamed frame
    // with identity transform, so the caller gets one root either way.
    if (roots.size() == 1) {
        content->top = std::move(roots.front());
    } else {
        content->top.children = std::move(roots);
    }
    parsed.content_ = std::move(content);
    return true;
}

bool instantiateXFile(ParsedXFile& parsed, HierarchyAllocator& allocator, Frame*& root, std::string& error)
{
    root = nullptr;
    if (!parsed.content_) {
        error = "no parsed .X file to create frames from";
        return false;
    }
    std::string problem;
    // This moves the meshes and materials out of the parsed tree, so one ParsedXFile yields a
    // complete hierarchy only once.
    root = instantiate(parsed.content_->top, allocator, problem);
    if (!root) {
        error = parsed.content_->sourceName + ": " + problem;
        return false;
    }
    return true;
}

bool loadHierarchyFromX(std::span<const std::uint8_t> bytes, std::string_view sourceName, HierarchyAllocator& allocator,
                        Frame*& root, std::string& error)
{
    // Cleared here as well, because a failing parseXFile stops the chain before instantiateXFile
    // could do it.
    root = nullptr;
    ParsedXFile parsed;
    return parseXFile(bytes, sourceName, parsed, error) && instantiateXFile(parsed, allocator, root, error);
}

}  // namespace vorna::mesh
