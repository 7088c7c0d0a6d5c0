#include "game/app/mode/SmallGameModes.h"

#include "game/app/CalendarModes.h"
#include "game/app/mode/GameModeChoices.h"
#include "game/app/mode/GameModeEventWindows.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeGameOver.h"
#include "game/app/mode/GameModeMovie.h"
#include "game/item/GameModeDelivery.h"
#include "game/item/ThrowContainer.h"

namespace SmallGameModes {

void registerModes() {
    GameModeFactory::registerCreator(MoneyGpGameMode::kModeType, &MoneyGpGameMode::create);
    GameModeFactory::registerCreator(Movie::kModeType, &Movie::create);
    GameModeFactory::registerCreator(CalendarMenu::kModeType, &CalendarMenu::create);
    GameModeFactory::registerCreator(CalendarEvent::kModeType, &CalendarEvent::create);
    GameModeFactory::registerCreator(MessageItemGpGameMode::kModeType, &MessageItemGpGameMode::create);
    GameModeFactory::registerCreator(GameModeGameStateSelector::kModeType, &GameModeGameStateSelector::create);
    GameModeFactory::registerCreator(GameModeMLSetting::kModeType, &GameModeMLSetting::create);
    GameModeFactory::registerCreator(GameModeGameOver::kModeType, &GameModeGameOver::create);
    GameModeFactory::registerCreator(GameModeEventMessageLogViewer::kModeType, &GameModeEventMessageLogViewer::create);
    GameModeFactory::registerCreator(ThrowContainer::kModeType, &ThrowContainer::create);
    GameModeFactory::registerCreator(GameModeDelivery::kModeType, &GameModeDelivery::create);
}

}  // namespace SmallGameModes
