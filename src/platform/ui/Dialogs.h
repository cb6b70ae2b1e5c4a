#pragma once
namespace ui { class Dialogs; }
