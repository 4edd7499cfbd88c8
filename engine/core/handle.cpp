#include "engine/core/handle.h"

namespace tf {

void LifeToken::Free(LifeToken* token) { delete token; }

}  // namespace tf
