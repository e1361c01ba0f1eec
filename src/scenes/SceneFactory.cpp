#include "scenes/SceneFactory.h"

#include "scenes/CanyonScene.h"
#include "scenes/CaveScene.h"
#include "scenes/CreditsScene.h"
#include "scenes/FinaleScene.h"
#include "scenes/GreetingsScene.h"
#include "scenes/HaloScene.h"
#include "scenes/MantaScene.h"
#include "scenes/MushroomScene.h"
#include "scenes/TubeScene.h"

namespace vorna {

std::unique_ptr<Scene> createScene(timeline::SceneId id)
{
    switch (id) {
    case timeline::SceneId::Credits: return std::make_unique<CreditsScene>();
    case timeline::SceneId::Greetings: return std::make_unique<GreetingsScene>();
    case timeline::SceneId::Tube: return std::make_unique<TubeScene>();
    case timeline::SceneId::Manta: return std::make_unique<MantaScene>();
    case timeline::SceneId::Cave: return std::make_unique<CaveScene>();
    case timeline::SceneId::Canyon: return std::make_unique<CanyonScene>();
    case timeline::SceneId::Mushroom: return std::make_unique<MushroomScene>();
    case timeline::SceneId::Halo: return std::make_unique<HaloScene>();
    case timeline::SceneId::Finale: return std::make_unique<FinaleScene>();
    }
    return nullptr;
}

}  // namespace vorna
