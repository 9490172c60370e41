<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Suivre le système</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Moins d’une minute</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>La réception de l’historique a échoué. Réessayez sur l’iPhone.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>Historique de l’iPhone reçu</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Impossible de démarrer la réception sur le réseau local</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Impossible d’effacer la copie locale</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>Réception de l’historique de l’iPhone…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>En attente de l’envoi depuis l’iPhone</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Écouteurs filaires</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4 (ANC)</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5 (boîtier de charge sans fil)</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1 (Lightning)</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2 (boîtier MagSafe, USB-C)</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2 (boîtier MagSafe, Lightning)</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple Santé</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Sortie Mac</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>Pas bien</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>Enthousiaste</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>Minuit</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>Bleu ciel</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>Blessé</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>Calme</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>Comblé</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>Joyeux</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>Pas de chance</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>Furieux</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>Correction manuelle</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>Ennuyé</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>Lumière stellaire</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>Pensif</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>Appareil inconnu</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>Gris sidéral</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>Agacé</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>Anxieux</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>En forme</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>En colère</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>Fatigué</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>Rose</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>Écouteurs (%@)</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>Triste</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>Écouteurs inconnus</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Dernière mesure, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Boîtier</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>En direct</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Toutes les heures</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Batterie %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Anneaux de batterie</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Capsules de batterie</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Écouteurs</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>Écouteurs actuels supprimés</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Enregistrement désactivé pour ces écouteurs</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Impossible de lire les enregistrements de cet ordinateur</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Impossible d&apos;enregistrer pour le moment</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Enregistrement · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>En attente de lecture · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>En attente d&apos;une sortie casque</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Enregistrement désactivé</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Enregistrement en pause</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@ h%@%@ min</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld min</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 min</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Aujourd’hui</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>Reprendre l’enregistrement</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>Ouvrir Hushtally</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>Suspendre l’enregistrement</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>Chargement de l’historique d’écoute…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>Données d’exemple</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>Modifier le casque</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>Quitter Hushtally</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>Fond de la page %@</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld %%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>Flou gaussien fixe</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Rétablir par défaut</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>Couleur du texte des données</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>Impossible d’importer l’image. Choisissez une image lisible et réessayez.</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>Impossible d’ouvrir l’image sélectionnée. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>Changer d’image…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>Intensité du flou</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>Importation de l’image…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Image de fond</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>Image personnalisée</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>Flou au défilement</translation>
    </message>
</context>
</TS>
