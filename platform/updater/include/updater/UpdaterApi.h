/* The update framework's entry, as the kit's updater plug-in loads it from the framework folder
 * (Resources/Sparkle.framework/libwendrik_updater.so). A plain C table, so that nothing but
 * numbers and texts crosses between the plug-in and the library. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WENDRIK_UPDATER_LIBRARY "libwendrik_updater.so"
#define WENDRIK_UPDATER_ENTRY "WendrikUpdater"
#define WENDRIK_UPDATER_API_VERSION 1u

typedef struct WendrikUpdaterApi {
  unsigned version; /* WENDRIK_UPDATER_API_VERSION */
  /* Creates the updater of the application whose bundle Contents folder is given; its
   * Info.plist names the feed (SUFeedURL) and the version. NULL on failure, with a message
   * for the user in error. */
  void* (*create)(const char* contentsFolder, char* error, size_t errorSize);
  void (*destroy)(void* updater);
  /* Start a check and return at once: 0, or nonzero with a message in error. */
  int (*checkInBackground)(void* updater, char* error, size_t errorSize);
  int (*check)(void* updater, char* error, size_t errorSize);
} WendrikUpdaterApi;

typedef const WendrikUpdaterApi* (*WendrikUpdaterEntry)(void);

#ifdef __cplusplus
}
#endif
