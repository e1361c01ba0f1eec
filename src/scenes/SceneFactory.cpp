/*
 * Turns a scene id into a newly allocated scene owned by the caller. Some ids give null, so the
 * result has to be checked before use.
 */
#include "scenes/SceneFactory.h"

#include "scenes/CanyonScene.h"
#include "scenes/FinaleScene.h"
#include "scenes/MantaScene.h"

namespace vorna {

std::unique_ptr<Scene> createScene(timeline::SceneId id)
{
    switch (id) {
    case timeline::SceneId::Manta: return std::make_unique<MantaScene>();
    case timeline::SceneId::Canyon: return std::make_unique<CanyonScene>();
    case timeline::SceneId::Credits:
    case timeline::SceneId::Greetings:
    case timeline::SceneId::Tube:
    case timeline::SceneId::Cave:
    case timeline::SceneId::Mushroom:
    case timeline::SceneId::Halo: return nullptr;
    case timeline::SceneId::Finale: return std::make_unique<FinaleScene>();
    }
    // The switch has no default, so compilers can warn when a new SceneId lacks a case.
    return nullptr;
}

}  // namespace vorna
