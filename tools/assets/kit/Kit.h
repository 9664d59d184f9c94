// The drawing kit every picture of the data files is made with: colours and the menu palette,
// paths, paint and glows, pixel fields, value noise, the two seeded generators, text and sheets.
#pragma once
#include "kit/Canvas.h"
#include "kit/Color.h"
#include "kit/Noise.h"
#include "kit/Palette.h"
#include "kit/Paint.h"
#include "kit/Paths.h"
#include "kit/Pixels.h"
#include "kit/Random.h"
#include "kit/Shaping.h"
#include "kit/Text.h"
