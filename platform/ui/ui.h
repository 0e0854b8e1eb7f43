// The windowing layer: everything a window of the program is written
// against.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/drop.h"
#include "platform/ui/input_method.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/scale.h"
#include "platform/ui/window.h"
