#include "engine/core/handle.h"

#include <vector>

namespace tf {

namespace {
// Tokens whose last handle let go, for the next Make, so objects made and removed every frame
// (pooled ones above all) allocate no token. Tests run worlds on other threads too, so the list
// is the thread's.
struct FreeTokens {
  std::vector<LifeToken*> tokens;
  ~FreeTokens();
};
thread_local FreeTokens gFree;
// Trivial, so it stays readable after gFree is gone: a handle released by a static destructor
// later frees its token at once.
thread_local bool gFreeGone = false;

FreeTokens::~FreeTokens() {
  gFreeGone = true;
  for (LifeToken* t : tokens) delete t;
}
}  // namespace

LifeToken* LifeToken::Make(void* target) {
  if (gFreeGone || gFree.tokens.empty()) return new LifeToken{target, 1};
  LifeToken* t = gFree.tokens.back();
  gFree.tokens.pop_back();
  t->target = target;
  t->refs = 1;
  return t;
}

void LifeToken::Free(LifeToken* token) {
  if (gFreeGone) delete token;
  else gFree.tokens.push_back(token);
}

}  // namespace tf
