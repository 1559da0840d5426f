// CoinFlight's pending request belongs to one game session.
#include "game/ui/coin_flight.h"

#include "engine/core/game_wide_state.h"

namespace rf {

const bool CoinFlight::kReset = GameWideState::Register("CoinFlight", [] { CoinFlight::pending_ = false; });

}  // namespace rf
