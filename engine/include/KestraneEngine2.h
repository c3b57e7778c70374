// The engine library's whole interface. A host includes this header only.
#pragma once
#include "ke2_types.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "ke2_time.h"
#include "ke2_maths.h"
#include "ke2_display.h"
#include "ke2_physics.h"
#include "ke2_text.h"
#include "ke2_shadows.h"
#include "ke2_mesh.h"
#include "ke2_materials.h"
#include "ke2_sound.h"
