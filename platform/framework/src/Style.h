// The application's style: the one Qt would choose, with its costly icons fetched when they are
// first drawn rather than when a widget is made.
#pragma once

namespace fw::detail {

// Makes the style the application's own; call once, after the native application and before the
// first widget.
void InstallStyle();

// Qt's own texts (standard dialogs, context menus, key names such as "Strg+W") in German, whatever
// the user's locale: the program speaks German throughout. Call once, after the native application.
void InstallGermanTexts();

}  // namespace fw::detail
