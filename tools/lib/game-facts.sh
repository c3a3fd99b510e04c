# The game's facts for the checks of an installed game, which have no build tree to ask
# qorvane-facts: the window's title and the picture panel's place at scale 1, in pixels.
# FactsTest.InstalledChecksAgreeWithTheGame holds them to qorvane-facts.
game_title='Qorvane, v1.0'
panel_x=404 panel_y=4 panel_w=384 panel_h=264
