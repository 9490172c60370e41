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
        <source>%@ dB(A)</source>
        <translation>%@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 深度 %@ dB(A)</source>
        <translation>%@ · réduction %@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 环境 %@ · 降噪后 %@ dB(A)</source>
        <translation>%@ · ambiant %@ · réduit %@ dB(A)</translation>
    </message>
    <message>
        <source>%@–%@ 合计</source>
        <translation>%@–%@ au total</translation>
    </message>
    <message>
        <source>24 小时分布</source>
        <translation>Répartition sur 24 heures</translation>
    </message>
    <message>
        <source>佩戴时长占比</source>
        <translation>Part du temps de port</translation>
    </message>
    <message>
        <source>各小时的累计佩戴时长，单位为小时</source>
        <translation>Durée de port cumulée par heure, en heures</translation>
    </message>
    <message>
        <source>在图表中选取时间查看明细</source>
        <translation>Choisissez une heure dans le graphique pour voir le détail</translation>
    </message>
    <message>
        <source>已收到 iPhone 历史，但这次没有可读取的降噪样本。</source>
        <translation>Historique de l’iPhone reçu, mais sans échantillon de réduction du bruit lisible cette fois.</translation>
    </message>
    <message>
        <source>平均降噪深度 %@ dB(A)</source>
        <translation>Réduction moyenne %@ dB(A)</translation>
    </message>
    <message>
        <source>悬停查看明细，单击固定或取消。</source>
        <translation>Survolez pour le détail ; cliquez pour épingler ou détacher.</translation>
    </message>
    <message>
        <source>无有效音量记录</source>
        <translation>Aucune donnée de volume valide</translation>
    </message>
    <message>
        <source>本周期暂无耳机使用记录</source>
        <translation>Aucune utilisation d’écouteurs sur cette période</translation>
    </message>
    <message>
        <source>正在整理降噪样本…</source>
        <translation>Préparation des échantillons de réduction du bruit…</translation>
    </message>
    <message>
        <source>此周期没有降噪样本。</source>
        <translation>Aucun échantillon de réduction du bruit sur cette période.</translation>
    </message>
    <message>
        <source>没有可配对的环境音量样本</source>
        <translation>Aucun échantillon de niveau ambiant correspondant</translation>
    </message>
    <message>
        <source>环境音量 %@ dB(A)</source>
        <translation>Ambiant %@ dB(A)</translation>
    </message>
    <message>
        <source>环境音量</source>
        <translation>Niveau ambiant</translation>
    </message>
    <message>
        <source>环境音量与降噪后音量</source>
        <translation>Niveau ambiant et niveau réduit</translation>
    </message>
    <message>
        <source>耳机使用情况</source>
        <translation>Utilisation des écouteurs</translation>
    </message>
    <message>
        <source>该小时无音量记录</source>
        <translation>Aucune donnée de volume pour cette heure</translation>
    </message>
    <message>
        <source>还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。</source>
        <translation>Aucune donnée de réduction du bruit pour l’instant. Lisez les données de santé avec la nouvelle app iPhone, puis renvoyez-les.</translation>
    </message>
    <message>
        <source>降噪后音量 %@ dB(A)</source>
        <translation>Réduit %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪后音量</source>
        <translation>Niveau réduit</translation>
    </message>
    <message>
        <source>降噪时长 %@</source>
        <translation>Durée de réduction %@</translation>
    </message>
    <message>
        <source>降噪深度 %@ dB(A)</source>
        <translation>Réduction %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪深度</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>降噪深度走势</source>
        <translation>Évolution de la réduction du bruit</translation>
    </message>
    <message>
        <source>音量分布</source>
        <translation>Répartition du volume</translation>
    </message>
    <message>
        <source>，单位为 dB(A)</source>
        <translation>, en dB(A)</translation>
    </message>
</context>
</TS>
