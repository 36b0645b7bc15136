#include "screen/Capture.h"

namespace corvane {

const Bitmap* LoadTemplate(int /*id*/) {
  return nullptr;
}

}  // namespace corvane
