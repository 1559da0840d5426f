#!/bin/bash
# Screenshots of the gym, its settings panel, the shop, the board, a fight, its settings panel and
# the win panel in every language and the pseudo-language, at a phone's 390 x 844, rendered
# offscreen through the driver: what a translator looks at to see that each text fits.
# usage: docs/screenshots/languages.sh build/release/ringforge OUT-DIR [LANG...]
set -euo pipefail
B=$1; O=$2; shift 2
langs=("$@")
if [[ ${#langs[@]} -eq 0 ]]; then langs=(en de es fr pt_BR ru zh_CN qps); fi
mkdir -p "$O"
slots=Canvas/Hud/MergeDisplay/MergeArea/Slot
for l in "${langs[@]}"; do
    D=$(mktemp -d)
    {
        echo '{"cmd":"screen","width":390,"height":844}'
        echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}'
        echo '{"cmd":"advance","seconds":4}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-gym.png\"}"
        echo '{"cmd":"click","path":"Canvas/Hud/BtnSettings"}'
        echo '{"cmd":"advance","seconds":1}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-settings.png\"}"
        echo '{"cmd":"key","key":"Escape"}'
        echo '{"cmd":"click","path":"Canvas/Hud/BtnShop"}'
        echo '{"cmd":"advance","seconds":1}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-shop.png\"}"
        echo '{"cmd":"key","key":"Escape"}'
        echo '{"cmd":"load","index":2}'
        echo '{"cmd":"advance","seconds":3.4}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-board.png\"}"
        echo '{"cmd":"advance","seconds":4}'
        echo "{\"cmd\":\"drag\",\"from\":{\"path\":\"${slots}0/#0\"},\"to\":{\"path\":\"${slots}1\"},\"frames\":12}"
        echo "{\"cmd\":\"drag\",\"from\":{\"path\":\"${slots}1/#0\"},\"to\":{\"path\":\"Canvas/Hud/MergeDisplay/WeaponSlot\"},\"frames\":12}"
        echo '{"cmd":"advance","seconds":1.5}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-fight.png\"}"
        echo '{"cmd":"call","path":"Canvas/SettingFightPanel","component":"UISettingFight","method":"Open"}'
        echo '{"cmd":"step","frames":2}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-fight-settings.png\"}"
        echo '{"cmd":"call","path":"Canvas/SettingFightPanel","component":"UISettingFight","method":"Close"}'
        for _ in $(seq 1 60); do
            echo '{"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"}'
            echo '{"cmd":"step","frames":20}'
        done
        echo '{"cmd":"advance","seconds":2}'
        echo "{\"cmd\":\"screenshot\",\"file\":\"$l-win.png\"}"
        echo '{"cmd":"quit"}'
    } | "$B" --data-dir "$D" --seed 1 --lang "$l" drive --fresh --render >/dev/null 2>&1 || true
    mv "$D"/*.png "$O"/ 2>/dev/null || echo "languages.sh: no screenshots for $l" >&2
    rm -rf "$D"
done
ls "$O"
