// Shows topics of the explanation window one after the other, as the help icons would, then runs
// until it is ended: for looking at the window under Xvfb. Not part of the program.
//   show_topic CPU            the CPU topic on a fresh window
//   show_topic CPU HD         the disk topic shown over the CPU topic
#include <cstdio>
#include <cstring>

#include "app/MenuBar1.h"
#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "info/Topics.h"

int main(int argc, char** argv) {
  fw::Runtime::Initialise(argc, argv);
  fw::testing::SetExecutableFile(WENDRIK_BUNDLE "/Contents/MacOS/Wendrik");
  fw::Ref<fw::Application> app = fw::New<fw::Application>();
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);
  for (int i = 1; i < argc; ++i) {
    const Topic* found = nullptr;
    for (const Topic& topic : kTopics)
      if (std::strcmp(topic.name, argv[i]) == 0) found = &topic;
    if (!found) {
      std::fprintf(stderr, "unknown topic %s\n", argv[i]);
      return 2;
    }
    ShowTopic(*found);
  }
  fw::Runtime::RunEventLoop();
  return 0;
}
