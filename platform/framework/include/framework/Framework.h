// The GUI application framework, all in one include.
#pragma once

#include "framework/Application.h"
#include "framework/Color.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/Dictionary.h"
#include "framework/Event.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"
#include "framework/Menu.h"
#include "framework/Object.h"
#include "framework/Picture.h"
#include "framework/Property.h"
#include "framework/StyledText.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "framework/Window.h"
