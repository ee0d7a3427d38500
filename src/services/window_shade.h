#pragma once

class ScreenModel;
struct Host;

// Click of lbImage: with the host's windowshade on, spreads the screen's window shade over it
// (cover), so that it looks dimmed while another screen is open on top of it, or takes it away.
// Does nothing on a screen without a shade.
void lbImageClick(ScreenModel& screen, const Host& host, bool cover);
