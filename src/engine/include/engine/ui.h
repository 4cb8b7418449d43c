// The UI toolkit in one include: layout, graphics, text, sprites, buttons and the system.
#pragma once

#include "engine/ui_button.h"
#include "engine/ui_draw.h"
#include "engine/ui_graphic.h"
#include "engine/ui_rect.h"
#include "engine/ui_sprites.h"
#include "engine/ui_system.h"
#include "engine/ui_text.h"
