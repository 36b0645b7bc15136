#include "app/gui/CBaseTemplateApp.h"

int main(int argc, char** argv) {
  return corvane::CBaseTemplateApp().Run(argc, argv);
}
