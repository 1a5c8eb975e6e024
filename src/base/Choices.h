// Small option types that keep call sites readable where a bare bool would not say what it does.
#pragma once

enum class Force : bool { No, Yes };          // recompose what has not changed too
enum class Redraw : bool { No, Yes };         // run a frame after the change
enum class Setting : bool { ForNow, Store };  // the change holds for the moment, or is the stored setting too
enum class Save : bool { No, Yes };           // store settings and items right after
enum class Animate : bool { No, Yes };        // show the change as a movement
