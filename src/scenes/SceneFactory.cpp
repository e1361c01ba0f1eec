#include "scenes/SceneFactory.h"

#include "scenes/MantaScene.h"

namespace vorna {

std::unique_ptr<Scene> createScene(timeline::SceneId id)
{
    switch (id) {
    case timeline::SceneId::Manta: return std::make_unique<MantaScene>();
    case timeline::SceneId::Credits:
    case timeline::SceneId::Greetings:
    case timeline::SceneId::Tube:
    case timeline::SceneId::Cave:
    case timeline::SceneId::Canyon:
    case timeline::SceneId::Mushroom:
    case timeline::SceneId::Halo:
    case timeline::SceneId::Finale: return nullptr;
    }
    return nullptr;
}

const char* sceneClassName(timeline::SceneId id)
{
    switch (id) {
    case timeline::SceneId::Credits: return "CreditsScene";
    case timeline::SceneId::Greetings: return "GreetingsScene";
    case timeline::SceneId::Tube: return "TubeScene";
    case timeline::SceneId::Manta: return "MantaScene";
    case timeline::SceneId::Cave: return "CaveScene";
    case timeline::SceneId::Canyon: return "CanyonScene";
    case timeline::SceneId::Mushroom: return "MushroomScene";
    case timeline::SceneId::Halo: return "HaloScene";
    case timeline::SceneId::Finale: return "FinaleScene";
    }
    return "a scene";
}

}  // namespace vorna
