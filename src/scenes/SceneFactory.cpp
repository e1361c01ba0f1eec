#include "scenes/SceneFactory.h"

#include "scenes/CaveScene.h"
#include "scenes/GreetingsScene.h"
#include "scenes/MantaScene.h"

namespace vorna {

std::unique_ptr<Scene> createScene(timeline::SceneId id)
{
    switch (id) {
    case timeline::SceneId::Manta: return std::make_unique<MantaScene>();
    case timeline::SceneId::Greetings: return std::make_unique<GreetingsScene>();
    case timeline::SceneId::Cave: return std::make_unique<CaveScene>();
    case timeline::SceneId::Credits:
    case timeline::SceneId::Tube:
    case timeline::SceneId::Canyon:
    case timeline::SceneId::Mushroom:
    case timeline::SceneId::Halo:
    case timeline::SceneId::Finale: return nullptr;
    }
    return nullptr;
}

}  // namespace vorna
