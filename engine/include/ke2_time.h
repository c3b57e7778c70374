#pragma once
#include "ke2_types.h"
