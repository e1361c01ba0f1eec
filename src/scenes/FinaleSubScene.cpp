// One picture of the finale through one of its cameras.

#include "scenes/DuskSky.h"
#include "scenes/EffectDraws.h"
#include "scenes/FinaleScene.h"
#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna {

namespace {

constexpr float fieldOfView = rightAngleLens;
constexpr float farPlane = 300000.0f;
// Doubles as a fog colour and as the zero value for the manta's amplitude, diffuse and ambient
// terms, so changing it affects more than fog.
constexpr math::Vector4 black{0, 0, 0, 0};
constexpr math::Vector4 fogPos{1000, 4500, 0, 0};
// Dusk haze over the land (8, 13, 18).
constexpr math::Vector4 landFog{0.0313726f, 0.0509804f, 0.0705882f, 1.0f};

// Matrices here multiply row vectors, so the translation sits in the fourth row, not the fourth
// column.
math::Vector3 translationOf(const math::Matrix4& m) { return {m(3, 0), m(3, 1), m(3, 2)}; }

// A matrix that has no inverse gives the identity, so the shader still receives a defined value.
math::Matrix4 inverseOrIdentity(const math::Matrix4& m) { return math::inverse(m).value_or(math::Matrix4::identity()); }

}  // namespace

// Draws into whatever target the caller has bound, using the camera state left by the last update.
// subScene indexes the six cameras without a check, so it must lie in 0 to 5; the -1 that marks
// "no crossfade" must not reach it. The order is opaque land, sky, title, then leaves, glows and
// vignette on top.
void FinaleScene::drawSubScene(const SceneContext& context, float t, int subScene)
{
    CameraPath& camera = cameras_[static_cast<std::size_t>(subScene)];
    const math::Matrix4 view = camera.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(fieldOfView, aspect, 0.1f, farPlane);
    const math::Vector3 eye = camera.position();
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0, 1.0f, 0);

    // From beat 118 the land, sky, particles and vignette all drop out together, and with them the
    // random draws; skipRender tests the same limit.
    const bool landscape = t < finale::titleAloneFrom;
    if (landscape) {
        drawTerrain(t, subScene, view, projection);
        drawTrees(context.random, t, view, projection);
        drawManta(t, view, projection, eye);
        drawRocks(t, view, projection);
        // Behind all of the opaque land, which leaves it only the pixels it shows.
        drawSky(t, view, projection);
    }
    // Independent of the landscape test: the title is drawn with the land around it from sub-scene
    // 3 on and stays when the land has gone. A lower sub-scene after beat 118 would leave just the
    // cleared picture.
    if (subScene >= finale::firstTitleSubScene) {
        drawTitle(t, view, projection);
    }
    if (landscape) {
        const math::Matrix4 viewProjection = view * projection;
        drawLeaves(t, viewProjection, eye);
        // Billboards are built for one view and projection, so they are rebuilt for each picture;
        // a crossfade does this twice per frame with different cameras.
        farSprites_.buildBillboards(viewProjection, t);
        farSprites_.render(t, viewProjection, false);
        drawVignette(context.screenQuad, t);
    }
}

void FinaleScene::drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    drawDuskSky(*effects_, skyEffect_, {skyDome_, clouds_, skyGradient_, stars_, false}, t, view, projection);
}

// The terrain's own transform enters through WorldViewProj alone. WorldMatrix, WorldView and the
// normal matrix are built from a translation to the eye instead, so a change to the terrain's
// transform does not reach them.
void FinaleScene::drawTerrain(float t, int subScene, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (terrain_ == nullptr) {
        return;
    }
    effects_->drawTechnique(
        splashEffect_, "Splash2",
        [&](fx::Effect& effect) {
            const math::Matrix4& world = terrain_->transform();
            const math::Matrix4 viewInverse = inverseOrIdentity(view);
            const math::Matrix4 eyeTranslation = math::translation(translationOf(viewInverse));
            const math::Matrix4 cameraInverse =
                inverseOrIdentity(cameras_[static_cast<std::size_t>(subScene)].cameraMatrix());
            // The shader gets two eye vectors from different sources: eye_position is the fourth
            // row of the inverted camera matrix, while vecEye is the path's position as it stands.
            const math::Vector3 eyeRow = translationOf(cameraInverse);
            const math::Vector3 e = cameras_[static_cast<std::size_t>(subScene)].position();
            effect.setFloat("cloudDensity", 0.0f);
            effect.setMatrix("inv_view_matrix", viewInverse);
            effect.setMatrix("viewmatrix", view);
            effect.setVector("eye_position", {eyeRow.x, eyeRow.y, eyeRow.z, 1.0f});
            effect.setMatrix("WorldMatrix", eyeTranslation);
            // For a pure translation the inverse transpose keeps an identity 3x3 part, so
            // directions pass through it unturned and unscaled.
            effect.setMatrix("worldInverseTransposeMatrix", math::transpose(inverseOrIdentity(eyeTranslation)));
            // Moving to the eye and then applying the view cancels the translation: the eye itself
            // maps to the origin, so what remains is the view's turning part.
            effect.setMatrix("WorldView", eyeTranslation * view);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setFloat("fTime", t);
            effect.setVector("fogColor", landFog);
            effect.setVector("fogPos", fogPos);
            effect.setTexture("PerlinTexture", clouds_);
            effect.setTexture("NormalTexture", cloudNormals_);
            effect.setVector("vecEye", {e.x, e.y, e.z, 1.0f});
            // Of the twelve trees, the first ten get a light pool, the same ten that shed leaves.
            // Their positions go in as stored, already in the terrain's axis order, with the
            // fourth component left at 0.
            math::Vector4 pools[finale::leafSystemCount];
            for (int k = 0; k < finale::leafSystemCount; ++k) {
                const math::Vector3 p = trees_.positions[static_cast<std::size_t>(k)];
                pools[k] = {p.x, p.y, p.z, 0.0f};
            }
            effect.setVectorArray("splashPoints", pools, finale::leafSystemCount);
            effect.setTexture("ColorTexture", terrainColour_);
        },
        [&](fx::Effect& effect) { terrain_->draw(effect); });
}

// Values above 0.5 leave a tree dark and exactly 0.5 lights it. One value is taken per slot even
// if that slot has no mesh, so a missing file does not shift the random sequence.
void FinaleScene::drawTreeLights(RandomGenerator& random)
{
    for (bool& lit : treeLit_) {
        lit = !(random.uniform() > 0.5);
    }
}

void FinaleScene::drawTrees(RandomGenerator& random, float t, const math::Matrix4& view,
                            const math::Matrix4& projection)
{
    const math::Matrix4 viewProjection = view * projection;
    // The lights are rolled before any drawing, and treeLit_ holds them just for this picture; the
    // next call overwrites it.
    drawTreeLights(random);
    effects_->drawObjects(
        treeEffect_, "Trees", treeMeshes_.size(),
        [&](fx::Effect& effect) {
            // This turn of 0.045 radians a beat, a full circle in about 140 beats, is common to
            // all trees and does not move them: each tree's placement is in WorldViewProj, which
            // leaves it out.
            effect.setMatrix("World", math::rotationZ(0.045f * t));
            effect.setFloat("fTime", t);
            effect.setVector("fogColor", black);
            effect.setVector("fogPos", fogPos);
        },
        [&](fx::Effect& effect, std::size_t i) {
            effect.setMatrix("WorldViewProj", trees_.world[i] * viewProjection);
            effect.setVector("grow", trees_.grow[i]);
            // The first component switches the tree's light, 1 for lit and 0 for dark; the other
            // three stay at 1.
            effect.setVector("ampl", {treeLit_[i] ? 1.0f : 0.0f, 1, 1, 1});
        },
        [&](fx::Effect& effect, std::size_t i) {
            if (treeMeshes_[i] != nullptr) {
                treeMeshes_[i]->draw(effect);
            }
        });
}

// Uses the matrix that update worked out, so both pictures of a crossfade show the manta in the
// same place. Amplitude, diffuse and ambient are zero, which leaves specular as the one light term
// with a value.
void FinaleScene::drawManta(float t, const math::Matrix4& view, const math::Matrix4& projection, math::Vector3 eye)
{
    effects_->drawTechnique(
        mantaEffect_, "MantaBlack",
        [&](fx::Effect& effect) {
            // The manta's own light turns with the sky.
            effect.setMatrix("MatrixRot", math::rotationZ(0.045f * t));
            effect.setMatrix("WorldMatrix", mantaWorld_);
            effect.setMatrix("WorldViewProj", mantaWorld_ * view * projection);
            effect.setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
            effect.setFloat("fTime", t);
            effect.setFloat("growOffset", 4.0f);
            effect.setFloat("growSpeed", 0.04f);
            effect.setVector("ampl", black);
            effect.setVector("vDiffuse", black);
            effect.setVector("vAmbient", black);
            effect.setVector("vSpecular", {1, 1, 1, 1});
            effect.setVector("fogColor", black);
            effect.setVector("fogPos", fogPos);
        },
        meshDraw(manta_));
}

// One mesh is drawn 340 times, and the two matrices are all that changes between instances. The
// null test up front lets the draw step use the mesh without asking again.
void FinaleScene::drawRocks(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (rock_ == nullptr) {
        return;
    }
    const math::Matrix4 viewProjection = view * projection;
    effects_->drawObjects(
        rockEffect_, "Building", rockWorld_.size(),
        [&](fx::Effect& effect) {
            effect.setFloat("fTime", t);
            effect.setVector("color", {0, 0, 0, 0.75f});
        },
        [&](fx::Effect& effect, std::size_t i) {
            effect.setMatrix("WorldMatrix", rockWorld_[i]);
            effect.setMatrix("WorldViewProj", rockWorld_[i] * viewProjection);
        },
        [&](fx::Effect& effect, std::size_t) { rock_->draw(effect); });
}

// The title's placement was fixed in load, so time acts on it through fTime and the grow vector
// alone.
void FinaleScene::drawTitle(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (title_ == nullptr) {
        return;
    }
    effects_->drawTechnique(
        mobEffect_, "DemoName",
        [&](fx::Effect& effect) {
            const math::Matrix4& world = title_->transform();
            effect.setMatrix("World", world);
            // World keeps the full placement, while this copy has its translation removed and
            // carries just the turn and scale.
            effect.setMatrix("WorldMatrix", withoutTranslation(world));
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setFloat("fTime", t);
            effect.setVector("grow", titleGrow_);
            effect.setFloat("ampl", 1.0f);
            effect.setVector("vAmbient", {0.1411765f, 0.1411765f, 0.1411765f, 0.3f});
            effect.setVector("vDiffuse", {0.6705883f, 0.8941177f, 1.0f, 1.0f});
        },
        [&](fx::Effect& effect) { title_->draw(effect); });
}

// The sort reorders the list in place, so each call first rewrites all ten entries by index. That
// relies on load having filled the list to that length. Keys depend on the eye, so the two
// pictures of a crossfade can have different orders.
void FinaleScene::drawLeaves(float t, const math::Matrix4& viewProjection, math::Vector3 eye)
{
    for (int k = 0; k < finale::leafSystemCount; ++k) {
        drawOrder_[static_cast<std::size_t>(k)] = {k, finale::leafKey(leafCentres_[static_cast<std::size_t>(k)], eye)};
    }
    finale::sortLeafOrder(drawOrder_);
    // Smallest key first; entry.system leads back from the sorted position to the particle system
    // it belongs to.
    for (const finale::LeafOrder& entry : drawOrder_) {
        ParticleSystem& system = leafSystems_[static_cast<std::size_t>(entry.system)];
        system.buildBillboards(viewProjection, t);
        system.render(t, viewProjection, false);
    }
}

// Comes last in the picture, so the brushwood lies over the land, the title and the particles
// alike.
void FinaleScene::drawVignette(const ScreenQuad& quad, float t)
{
    effects_->drawTechnique(
        vignetteEffect_, "PartlyGradient",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", vignette_);
            effect.setFloat("fTime", t);
            effect.setVector("ampl2", {1.0f, 0.8f, 0.0f, 0.0f});
            // The brushwood breathes slowly between 1.01 and 1.11 of the screen.
            const float s = 0.05f * std::sin(0.35f * t) + 1.06f;
            // Since s stays above 1, the enlarged picture reaches past the screen's edges and no
            // gap opens there. One breath takes 2 * pi / 0.35, about 18 beats.
            effect.setMatrix("WorldMatrix", math::scaling(s, s, 1.0f));
        },
        screenQuadDraw(quad, *device));
}

}  // namespace vorna
