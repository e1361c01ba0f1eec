/*
 * Loads a .X model into a frame tree, places the tree under a world matrix and draws its meshes
 * through an effect. Loading parses the text, then lets allocator_ build frames and containers;
 * root_ holds the result that placing, drawing and vertex reading all start from. While root_ is
 * null, those calls draw nothing and read zero vertices.
 */
#include "engine/MeshObject.h"

#include "platform/mesh/VertexAccess.h"
#include "platform/mesh/XFileLoader.h"

#include <cstring>

namespace vorna {

MeshObject::MeshObject(gfx::Device& device, MaterialTextures textures)
    : device_(device), allocator_(device, std::move(textures))
{}

// The tree is held by raw pointers and goes back through allocator_, which still exists here
// because members are destroyed after this body.
MeshObject::~MeshObject() { mesh::destroyHierarchy(root_, allocator_); }

bool MeshObject::load(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error)
{
    mesh::ParsedXFile parsed;
    return mesh::parseXFile(bytes, name, parsed, error) && load(parsed, error);
}

bool MeshObject::load(mesh::ParsedXFile& parsed, std::string& error)
{
    mesh::Frame* root = nullptr;
    if (!mesh::instantiateXFile(parsed, allocator_, root, error)) {
        return false;
    }
    root_ = static_cast<MeshFrame*>(root);
    return true;
}

namespace {

void combine(mesh::Frame* frame, const math::Matrix4& parent)
{
    // Siblings share `parent` and are looped over; only child levels recurse. The translation sits
    // in row 3, so a frame's own transform stands left of its parent's.
    for (; frame != nullptr; frame = frame->sibling) {
        auto* node = static_cast<MeshFrame*>(frame);
        node->combinedMatrix = node->transform * parent;
        combine(node->firstChild, node->combinedMatrix);
    }
}

}  // namespace

void MeshObject::setTransform(const math::Matrix4& world)
{
    worldMatrix = world;
    position = {world(3, 0), world(3, 1), world(3, 2)};
    combine(root_, worldMatrix);
}

void MeshObject::draw(fx::Effect& effect) { drawFrame(root_, effect); }

// A frame's own containers, then its sibling subtree, then its children: the order the
// overlapping parts of a model are blended in.
void MeshObject::drawFrame(const mesh::Frame* frame, fx::Effect& effect)
{
    if (frame == nullptr) {
        return;
    }
    for (auto* c = frame->meshContainer; c != nullptr; c = c->next) {
        auto* container = static_cast<MeshObjectContainer*>(c);
        // A material without a texture still sets null, so the previous material's texture does
        // not carry over. The change is committed before the draw because the pass has already
        // begun.
        for (std::uint32_t i = 0; i < container->textures.size(); ++i) {
            effect.setTexture("BaseTexture", container->textures[i]);
            effect.commitChanges();
            container->drawSubset(device_, i);
        }
    }
    drawFrame(frame->sibling, effect);
    drawFrame(frame->firstChild, effect);
}

MeshObjectContainer* MeshObject::firstContainer() const
{
    return root_ != nullptr ? static_cast<MeshObjectContainer*>(root_->meshContainer) : nullptr;
}

std::uint32_t MeshObject::readVertices(std::vector<float>& positions, std::vector<float>& extras) const
{
    const MeshObjectContainer* container = firstContainer();
    positions.clear();
    extras.clear();
    if (container == nullptr) {
        return 0;
    }
    const mesh::Mesh& m = *container->mesh;
    positions.reserve(std::size_t(m.vertexCount()) * 3);
    extras.reserve(std::size_t(m.vertexCount()) * 2);
    for (std::uint32_t i = 0; i < m.vertexCount(); ++i) {
        // The first 32 bytes hold the position (floats 0 to 3) and the texture coordinate (4 to
        // 7), so values[6] and values[7] are that coordinate's last two components.
        float values[8];
        std::memcpy(values, m.vertex(i), sizeof(values));
        positions.insert(positions.end(), {values[0], values[1], values[2]});
        extras.insert(extras.end(), {values[6], values[7]});
    }
    return m.vertexCount();
}

}  // namespace vorna
