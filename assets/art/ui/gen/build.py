#!/usr/bin/env python3
"""Writes every SVG source of the screens, buttons, dialogs, effects and backgrounds from the
drawings in this folder (Python 3, standard library only)."""
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))

# The library lists the doll art's icon and swatch templates, so it is written last.
ORDER = ['gen_buttons', 'gen_photo_buttons', 'gen_marks', 'gen_wheels', 'gen_logo', 'gen_portraits', 'gen_ads', 'gen_dialogs',
         'gen_effects', 'gen_curtain', 'gen_won', 'gen_bg0', 'gen_bg1', 'gen_bg2', 'gen_bg3',
         'gen_screen_bgs', 'gen_document', 'gen_hud']

if __name__ == '__main__':
    for name in ORDER:
        runpy.run_path(os.path.join(HERE, name + '.py'), run_name='__main__')
