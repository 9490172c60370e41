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
        <source>筛选</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Couleur</translation>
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
        <translation>Casque filaire</translation>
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
        <translation>Casque (%@)</translation>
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
        <translation>Casque inconnu</translation>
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
        <translation>Casque</translation>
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
        <translation>Casque actuel supprimé</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Enregistrement désactivé pour ce casque</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Impossible de lire les enregistrements de cet ordinateur</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Impossible d’enregistrer pour le moment</translation>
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
        <translation>En attente d’une sortie casque</translation>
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
        <translation>%lld&#x202f;%%</translation>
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
        <source>图片</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>正在验证 Hushtally %@ 的签名…</source>
        <translation>Vérification de la signature de Hushtally %@…</translation>
    </message>
    <message>
        <source>正在安装 Hushtally %@…</source>
        <translation>Installation de Hushtally %@…</translation>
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
    <message>
        <source>检查 iCloud 账号</source>
        <translation>Vérification du compte iCloud</translation>
    </message>
    <message>
        <source>创建或读取同步区域</source>
        <translation>Création ou lecture de la zone de synchronisation</translation>
    </message>
    <message>
        <source>读取云端记录</source>
        <translation>Lecture des enregistrements du cloud</translation>
    </message>
    <message>
        <source>上传 %@</source>
        <translation>Envoi de %@</translation>
    </message>
    <message>
        <source>请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。</source>
        <translation>Connectez-vous à iCloud dans les Réglages système et autorisez Hushtally à utiliser iCloud.</translation>
    </message>
    <message>
        <source>iCloud 账号已更改。为避免混合数据，请切回原账号后同步。</source>
        <translation>Le compte iCloud a changé. Pour ne pas mélanger les données, revenez au compte d’origine avant de synchroniser.</translation>
    </message>
    <message>
        <source>云端数据版本无法读取，请更新 App 后重试。</source>
        <translation>La version des données du cloud est illisible. Mettez l’app à jour, puis réessayez.</translation>
    </message>
    <message>
        <source>其他设备正在修改数据，请稍后再次同步。</source>
        <translation>Un autre appareil modifie les données. Synchronisez de nouveau plus tard.</translation>
    </message>
    <message>
        <source>网络当前不可用。</source>
        <translation>Le réseau est actuellement indisponible.</translation>
    </message>
    <message>
        <source>CloudKit 容器标识无效或此 App 未启用该容器。</source>
        <translation>L’identifiant du conteneur CloudKit n’est pas valide ou le conteneur n’est pas activé pour cette app.</translation>
    </message>
    <message>
        <source>Apple iCloud 服务暂时繁忙，请重试。</source>
        <translation>Le service Apple iCloud est momentanément surchargé. Réessayez.</translation>
    </message>
    <message>
        <source>设备未登录 iCloud。</source>
        <translation>Cet appareil n’est pas connecté à iCloud.</translation>
    </message>
    <message>
        <source>CloudKit 容器或权限未配置。</source>
        <translation>Le conteneur CloudKit ou ses autorisations ne sont pas configurés.</translation>
    </message>
    <message>
        <source>云端记录有并发修改。</source>
        <translation>L’enregistrement du cloud a été modifié en même temps.</translation>
    </message>
    <message>
        <source>%@（%@，错误 %@）</source>
        <translation>%@ (%@, erreur %@)</translation>
    </message>
    <message>
        <source>同步区域不存在，CloudKit schema 或区域尚未初始化。</source>
        <translation>La zone de synchronisation n’existe pas ; le schéma CloudKit ou la zone n’est pas encore initialisé.</translation>
    </message>
    <message>
        <source>%@失败（%@）：%@</source>
        <translation>Échec de l’opération « %@ » (%@) : %@</translation>
    </message>
    <message>
        <source>%@失败 · CloudKit %@（%@）：%@</source>
        <translation>Échec de l’opération « %@ » · CloudKit %@ (%@) : %@</translation>
    </message>
    <message>
        <source>Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。</source>
        <translation>Hushtally %@ a été téléchargé et sa signature vérifiée. Une fois installé, il sera utilisé dès le prochain démarrage.</translation>
    </message>
    <message>
        <source>Hushtally %@ 是最新版本。</source>
        <translation>Hushtally %@ est la version la plus récente.</translation>
    </message>
    <message>
        <source>Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。</source>
        <translation>Le Mac et l’iPhone enregistrent différemment : un même casque peut apparaître sous forme de deux cartes. Vous pouvez les fusionner sur l’iPhone dans « Appareils → Trier et fusionner ».</translation>
    </message>
    <message>
        <source>Mac 耳机输出</source>
        <translation>Sortie casque du Mac</translation>
    </message>
    <message>
        <source>iCloud 暂无可匹配的耳机设置</source>
        <translation>iCloud ne contient encore aucun réglage de casque à associer</translation>
    </message>
    <message>
        <source>iPhone 历史</source>
        <translation>Historique de l’iPhone</translation>
    </message>
    <message>
        <source>上次同步 %@</source>
        <translation>Dernière synchronisation : %@</translation>
    </message>
    <message>
        <source>上次同步</source>
        <translation>Dernière synchronisation</translation>
    </message>
    <message>
        <source>下次启动时将使用 Hushtally %@。</source>
        <translation>Hushtally %@ sera utilisé dès le prochain démarrage.</translation>
    </message>
    <message>
        <source>与 iPhone 配对</source>
        <translation>Jumeler avec l’iPhone</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>取消配对</source>
        <translation>Dissocier</translation>
    </message>
    <message>
        <source>只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。</source>
        <translation>Ne change que l’icône du Dock pendant l’exécution de l’app ; le choix est appliqué à nouveau au prochain démarrage.</translation>
    </message>
    <message>
        <source>可从菜单栏的 Hushtally 图标打开设置。</source>
        <translation>Vous pouvez ouvrir les réglages depuis l’icône Hushtally de la barre des menus.</translation>
    </message>
    <message>
        <source>同步到 iCloud</source>
        <translation>Synchroniser avec iCloud</translation>
    </message>
    <message>
        <source>同步账户</source>
        <translation>Compte de synchronisation</translation>
    </message>
    <message>
        <source>在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。</source>
        <translation>Sur un iPhone du même réseau local, ouvrez les réglages de Hushtally, touchez « Synchroniser l’historique avec le Mac » et collez le code de jumelage.</translation>
    </message>
    <message>
        <source>型号 %@</source>
        <translation>Modèle %@</translation>
    </message>
    <message>
        <source>复制配对码</source>
        <translation>Copier le code de jumelage</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>Photo de profil</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>局域网同步</source>
        <translation>Synchronisation sur le réseau local</translation>
    </message>
    <message>
        <source>已删除设备</source>
        <translation>Appareils supprimés</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>Vous êtes à jour</translation>
    </message>
    <message>
        <source>已配对设备</source>
        <translation>Appareil jumelé</translation>
    </message>
    <message>
        <source>应用图标</source>
        <translation>Icône de l’app</translation>
    </message>
    <message>
        <source>应用语言</source>
        <translation>Langue de l’app</translation>
    </message>
    <message>
        <source>恢复 %@</source>
        <translation>Restaurer %@</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>打开登录项设置</source>
        <translation>Ouvrir les réglages d’ouverture</translation>
    </message>
    <message>
        <source>播放 Aura 动效</source>
        <translation>Animer l’Aura</translation>
    </message>
    <message>
        <source>此电脑以软件绘制画面，Aura 保持静止。</source>
        <translation>Cet ordinateur dessine la fenêtre par logiciel : l’Aura reste immobile.</translation>
    </message>
    <message>
        <source>无法完成更新</source>
        <translation>La mise à jour n’a pas pu aboutir</translation>
    </message>
    <message>
        <source>无法恢复耳机</source>
        <translation>Impossible de restaurer le casque</translation>
    </message>
    <message>
        <source>无法更改登录项设置</source>
        <translation>Impossible de modifier le réglage d’ouverture</translation>
    </message>
    <message>
        <source>无法更改程序坞图标的显示状态</source>
        <translation>Impossible de modifier l’affichage de l’icône du Dock</translation>
    </message>
    <message>
        <source>显示菜单栏图标</source>
        <translation>Afficher l’icône dans la barre des menus</translation>
    </message>
    <message>
        <source>暂无已删除的设备</source>
        <translation>Aucun appareil supprimé</translation>
    </message>
    <message>
        <source>更新已安装</source>
        <translation>Mise à jour installée</translation>
    </message>
    <message>
        <source>有新版本可用</source>
        <translation>Une nouvelle version est disponible</translation>
    </message>
    <message>
        <source>检查更新…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <source>清除 Mac 上的 iPhone 历史副本？</source>
        <translation>Effacer la copie de l’historique de l’iPhone sur le Mac ?</translation>
    </message>
    <message>
        <source>清除本机副本</source>
        <translation>Effacer la copie locale</translation>
    </message>
    <message>
        <source>玻璃样式</source>
        <translation>Style du verre</translation>
    </message>
    <message>
        <source>登录时启动 Hushtally</source>
        <translation>Ouvrir Hushtally à la connexion</translation>
    </message>
    <message>
        <source>登录项需要批准</source>
        <translation>L’ouverture à la connexion doit être approuvée</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Synchroniser maintenant</translation>
    </message>
    <message>
        <source>等待同步</source>
        <translation>En attente de synchronisation</translation>
    </message>
    <message>
        <source>自动下载并安装更新</source>
        <translation>Télécharger et installer automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。</source>
        <translation>L’enregistrement est activé par défaut pour les casques Bluetooth et filaires. Le Mac compte le temps pendant qu’il diffuse de l’audio dans le casque et continue après la fermeture de la fenêtre.</translation>
    </message>
    <message>
        <source>记录 %@</source>
        <translation>Enregistrer %@</translation>
    </message>
    <message>
        <source>记录 Mac 耳机输出</source>
        <translation>Enregistrer la sortie casque du Mac</translation>
    </message>
    <message>
        <source>请稍后再试。</source>
        <translation>Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Mise à jour de logiciels</translation>
    </message>
    <message>
        <source>选择要同步的耳机</source>
        <translation>Choisir le casque à synchroniser</translation>
    </message>
    <message>
        <source>隐藏程序坞图标</source>
        <translation>Masquer l’icône du Dock</translation>
    </message>
    <message>
        <source>风格</source>
        <translation>Style</translation>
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
        <translation>Aucune utilisation de casque sur cette période</translation>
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
        <translation>Utilisation des casques</translation>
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
    <message>
        <source>平均音量</source>
        <translation>Niveau moyen</translation>
    </message>
    <message>
        <source>Apple 健康 · 有效音量记录</source>
        <translation>Apple Santé · relevés de niveau</translation>
    </message>
    <message>
        <source>最长一次输出</source>
        <translation>Sortie la plus longue</translation>
    </message>
    <message>
        <source>7 日分布</source>
        <translation>Répartition sur 7 jours</translation>
    </message>
    <message>
        <source>今天还没有聆听</source>
        <translation>Pas encore d’écoute aujourd’hui</translation>
    </message>
    <message>
        <source>今日聆听</source>
        <translation>Écoute du jour</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>对比最近 7 天的聆听节奏。</source>
        <translation>Comparez votre rythme d’écoute des 7 derniers jours.</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>Pic</translation>
    </message>
    <message>
        <source>平均分贝</source>
        <translation>Niveau moyen</translation>
    </message>
    <message>
        <source>总共</source>
        <translation>Au total</translation>
    </message>
    <message>
        <source>戴上耳机开始记录</source>
        <translation>Mettez un casque pour commencer</translation>
    </message>
    <message>
        <source>打开 App 同步一次即可</source>
        <translation>Ouvrez l’app une fois pour synchroniser</translation>
    </message>
    <message>
        <source>无记录天</source>
        <translation>Jours sans relevé</translation>
    </message>
    <message>
        <source>日均</source>
        <translation>Moyenne par jour</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Période</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Hier</translation>
    </message>
    <message>
        <source>最长连续佩戴</source>
        <translation>Port le plus long</translation>
    </message>
    <message>
        <source>输出次数</source>
        <translation>Sorties</translation>
    </message>
    <message>
        <source>佩戴次数</source>
        <translation>Fois porté</translation>
    </message>
    <message numerus="yes">
        <source>次</source>
        <translation>
            <numerusform>fois</numerusform>
            <numerusform>fois</numerusform>
        </translation>
    </message>
    <message>
        <source>平均每次 %@</source>
        <translation>%@ en moyenne par fois</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>Aucun enregistrement</translation>
    </message>
    <message>
        <source>低于 65 dB(A)</source>
        <translation>Sous 65 dB(A)</translation>
    </message>
    <message>
        <source>占有效音量时长 %@</source>
        <translation>%@ du temps avec niveau</translation>
    </message>
    <message>
        <source>累计时长走势</source>
        <translation>Durée cumulée</translation>
    </message>
    <message>
        <source>今天的累计聆听时长</source>
        <translation>Durée d’écoute cumulée aujourd’hui</translation>
    </message>
    <message>
        <source>最新记录截至 %@</source>
        <translation>Dernier enregistrement à %@</translation>
    </message>
    <message>
        <source>佩戴时间线</source>
        <translation>Chronologie du port</translation>
    </message>
    <message>
        <source>输出时间线</source>
        <translation>Chronologie des sorties</translation>
    </message>
    <message>
        <source>今天暂无记录</source>
        <translation>Aucun enregistrement aujourd’hui</translation>
    </message>
    <message>
        <source>悬停查看时段，点按固定</source>
        <translation>Survolez pour voir, cliquez pour épingler</translation>
    </message>
    <message>
        <source>按来源查看全天的聆听时段</source>
        <translation>Écoute de la journée par source</translation>
    </message>
    <message>
        <source>今日心情 · %@</source>
        <translation>Humeur du jour · %@</translation>
    </message>
    <message>
        <source>今日概览</source>
        <translation>Aujourd’hui en bref</translation>
    </message>
    <message>
        <source>今天用得最多</source>
        <translation>Le plus utilisé aujourd’hui</translation>
    </message>
    <message>
        <source>查看 %@ 详情</source>
        <translation>Voir les détails de %@</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>Impossible de charger l’image</translation>
    </message>
    <message>
        <source>正在加载图片</source>
        <translation>Chargement de l’image</translation>
    </message>
    <message>
        <source>查看今日聆听时长、音量与 24 小时分布。</source>
        <translation>Voyez la durée d’écoute du jour, le niveau et la répartition sur 24 heures.</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Lecture…</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>30 derniers jours</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>7 derniers jours</translation>
    </message>
    <message>
        <source>近 7 天节奏</source>
        <translation>Rythme sur 7 jours</translation>
    </message>
    <message>
        <source>还没有记录</source>
        <translation>Aucun relevé pour l’instant</translation>
    </message>
    <message>
        <source>移除小组件</source>
        <translation>Supprimer le widget</translation>
    </message>
    <message>
        <source>添加小组件</source>
        <translation>Ajouter un widget</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Petit</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Moyen</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Grand</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>Très grand</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>%@ · 占 %@</source>
        <translation>%@ · %@ du total</translation>
    </message>
    <message>
        <source>%@ · 总时长 %@</source>
        <translation>%@ · %@ au total</translation>
    </message>
    <message>
        <source>%@–%@</source>
        <translation>%@–%@</translation>
    </message>
    <message numerus="yes">
        <source>%lld 个有记录日</source>
        <translation>
            <numerusform>%lld jour enregistré</numerusform>
            <numerusform>%lld jours enregistrés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 副耳机</source>
        <translation>
            <numerusform>%lld casque</numerusform>
            <numerusform>%lld casques</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 次</source>
        <translation>
            <numerusform>%lld fois</numerusform>
            <numerusform>%lld fois</numerusform>
        </translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Précédente</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Suivante</translation>
    </message>
    <message>
        <source>你的耳机</source>
        <translation>Vos casques</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>历史记录未同步</source>
        <translation>Historique non synchronisé</translation>
    </message>
    <message>
        <source>已同步这副耳机的设置。</source>
        <translation>Les réglages de ce casque sont synchronisés.</translation>
    </message>
    <message>
        <source>平均 %@</source>
        <translation>Moyenne %@</translation>
    </message>
    <message>
        <source>恢复默认名称</source>
        <translation>Rétablir le nom par défaut</translation>
    </message>
    <message>
        <source>打开设置</source>
        <translation>Ouvrir les réglages</translation>
    </message>
    <message>
        <source>播放设备排行</source>
        <translation>Appareils de lecture</translation>
    </message>
    <message>
        <source>无法保存播放设备名称</source>
        <translation>Impossible d’enregistrer le nom de l’appareil de lecture</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>Nom affiché</translation>
    </message>
    <message>
        <source>暂无耳机</source>
        <translation>Aucun casque</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>La plus longue</translation>
    </message>
    <message>
        <source>本周期佩戴记录</source>
        <translation>Port sur cette période</translation>
    </message>
    <message>
        <source>本周期暂无记录</source>
        <translation>Aucun enregistrement sur cette période</translation>
    </message>
    <message>
        <source>本周期输出记录</source>
        <translation>Sorties sur cette période</translation>
    </message>
    <message>
        <source>正在整理历史统计…</source>
        <translation>Préparation des statistiques…</translation>
    </message>
    <message>
        <source>正在整理记录…</source>
        <translation>Préparation des enregistrements…</translation>
    </message>
    <message>
        <source>第 %lld / %lld 页</source>
        <translation>Page %lld / %lld</translation>
    </message>
    <message>
        <source>累计聆听</source>
        <translation>Écoute totale</translation>
    </message>
    <message>
        <source>设备周期</source>
        <translation>Période de l’appareil</translation>
    </message>
    <message>
        <source>近 30 天聆听时长</source>
        <translation>Écoute des 30 derniers jours</translation>
    </message>
    <message>
        <source>近 30 天聆听趋势</source>
        <translation>30 derniers jours</translation>
    </message>
    <message>
        <source>连接耳机后，在设置里选择要记录的设备。</source>
        <translation>Une fois le casque connecté, choisissez dans les réglages les appareils à enregistrer.</translation>
    </message>
    <message>
        <source>重命名 %@</source>
        <translation>Renommer %@</translation>
    </message>
    <message>
        <source>重命名播放设备</source>
        <translation>Renommer l’appareil de lecture</translation>
    </message>
    <message>
        <source>重命名播放设备：%@</source>
        <translation>Renommer l’appareil de lecture : %@</translation>
    </message>
    <message>
        <source>每月记录</source>
        <translation>Relevé mensuel</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>Ce mois-ci</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>本月累计佩戴时长</source>
        <translation>Porté ce mois-ci</translation>
    </message>
    <message>
        <source>本月累计输出时长</source>
        <translation>Sortie ce mois-ci</translation>
    </message>
    <message>
        <source>正在整理本月记录…</source>
        <translation>Préparation des relevés du mois…</translation>
    </message>
    <message>
        <source>月记录暂不可用，请切换月份后重试</source>
        <translation>Relevés du mois indisponibles. Changez de mois pour réessayer.</translation>
    </message>
    <message>
        <source>正在读取当天记录…</source>
        <translation>Lecture des relevés du jour…</translation>
    </message>
    <message>
        <source>记录暂不可用</source>
        <translation>Relevés indisponibles</translation>
    </message>
    <message>
        <source>当天暂无耳机佩戴记录</source>
        <translation>Aucun port de casque enregistré ce jour-là</translation>
    </message>
    <message>
        <source>当天暂无耳机输出记录</source>
        <translation>Aucune sortie casque enregistrée ce jour-là</translation>
    </message>
    <message>
        <source>尚未到来</source>
        <translation>Pas encore</translation>
    </message>
    <message>
        <source>&lt;1分</source>
        <translation>&lt;1 min</translation>
    </message>
    <message>
        <source>%d分</source>
        <translation>%d min</translation>
    </message>
    <message>
        <source>%d时%02d分</source>
        <translation>%d h %02d min</translation>
    </message>
    <message>
        <source>心情 · %@ %@</source>
        <translation>Humeur · %@ %@</translation>
    </message>
    <message numerus="yes">
        <source>佩戴 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>Porté %lld fois · le plus long %@</numerusform>
            <numerusform>Porté %lld fois · le plus long %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>输出 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>Sortie %lld fois · la plus longue %@</numerusform>
            <numerusform>Sortie %lld fois · la plus longue %@</numerusform>
        </translation>
    </message>
    <message>
        <source>聆听卡</source>
        <translation>Carte d’écoute</translation>
    </message>
    <message>
        <source>像一张卡面那样展示今天的聆听时长。</source>
        <translation>Affiche le temps d’écoute du jour comme le recto d’une carte.</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>Aujourd’hui</translation>
    </message>
    <message>
        <source>耳机排行</source>
        <translation>Classement des casques</translation>
    </message>
    <message>
        <source>今日聆听时长与近 7 天使用最多的耳机。</source>
        <translation>Temps d’écoute du jour et casques les plus utilisés sur les 7 derniers jours.</translation>
    </message>
    <message numerus="yes">
        <source>今日 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>%lld séance aujourd’hui · la plus longue %@</numerusform>
            <numerusform>%lld séances aujourd’hui · la plus longue %@</numerusform>
        </translation>
    </message>
    <message>
        <source>近 7 天耳机排行</source>
        <translation>Classement des casques, 7 derniers jours</translation>
    </message>
    <message>
        <source>近 7 天还没有排行</source>
        <translation>Pas encore de classement sur les 7 derniers jours</translation>
    </message>
    <message>
        <source>平均分贝调谐盘</source>
        <translation>Cadran de niveau</translation>
    </message>
    <message>
        <source>把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。</source>
        <translation>Le niveau moyen du jour sur un cadran de radio : l’aiguille reste au centre et l’échelle se déplace avec la mesure.</translation>
    </message>
    <message>
        <source>今日平均</source>
        <translation>Moyenne du jour</translation>
    </message>
    <message>
        <source>本月留声</source>
        <translation>Ce mois-ci</translation>
    </message>
    <message>
        <source>回看本月每天的聆听时长。</source>
        <translation>Revoir le temps d’écoute de chaque jour de ce mois.</translation>
    </message>
    <message>
        <source>今天聆听最多的耳机</source>
        <translation>La plus écoutée aujourd’hui</translation>
    </message>
    <message>
        <source>今日聆听总时长</source>
        <translation>Écoute totale aujourd’hui</translation>
    </message>
    <message>
        <source>今日聆听最多</source>
        <translation>La plus écoutée aujourd’hui</translation>
    </message>
    <message numerus="yes">
        <source>佩戴了 %lld 天</source>
        <translation>
            <numerusform>Porté %lld jour</numerusform>
            <numerusform>Porté %lld jours</numerusform>
        </translation>
    </message>
    <message>
        <source>总聆听时长</source>
        <translation>Écoute totale</translation>
    </message>
    <message>
        <source>把主力耳机的累计聆听档案收进小组件。</source>
        <translation>Les archives d’écoute de votre casque principal dans un widget.</translation>
    </message>
    <message>
        <source>指定耳机</source>
        <translation>Casque choisi</translation>
    </message>
    <message>
        <source>显示内容</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>极简数据</source>
        <translation>Essentiel</translation>
    </message>
    <message>
        <source>用耳机图案展示今日聆听时长，可切换显示样式。</source>
        <translation>Le temps d’écoute du jour avec les images de vos casques, dans le style choisi.</translation>
    </message>
    <message>
        <source>耳机带</source>
        <translation>Bandeau de casques</translation>
    </message>
    <message>
        <source>耳机档案</source>
        <translation>Archives du casque</translation>
    </message>
    <message>
        <source>还没有聆听记录</source>
        <translation>Aucune écoute enregistrée</translation>
    </message>
    <message>
        <source>选择显示今日聆听或总聆听时长。</source>
        <translation>Affiche l’écoute du jour ou le temps d’écoute total.</translation>
    </message>
    <message>
        <source>选择耳机</source>
        <translation>Choisir un casque</translation>
    </message>
    <message>
        <source>长按小组件以选择耳机</source>
        <translation>Maintenez le widget pour choisir un casque</translation>
    </message>
    <message>
        <source>编辑小组件</source>
        <translation>Modifier le widget</translation>
    </message>
    <message>
        <source>正在整理…</source>
        <translation>Préparation…</translation>
    </message>
    <message>
        <source>历史未同步</source>
        <translation>Historique non synchronisé</translation>
    </message>
    <message>
        <source>第 %lld 副，共 %lld 副耳机</source>
        <translation>Casque %lld sur %lld</translation>
    </message>
    <message>
        <source>耳机选择</source>
        <translation>Choix du casque</translation>
    </message>
    <message>
        <source>上一副耳机</source>
        <translation>Casque précédent</translation>
    </message>
    <message>
        <source>下一副耳机</source>
        <translation>Casque suivant</translation>
    </message>
    <message>
        <source>周</source>
        <translation>Semaine</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>年</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>聆听统计</source>
        <translation>Statistiques d’écoute</translation>
    </message>
    <message>
        <source>更新失败，仍显示 %@</source>
        <translation>Échec de la mise à jour, affichage de %@</translation>
    </message>
    <message>
        <source>正在更新，当前显示 %@</source>
        <translation>Mise à jour, affichage de %@</translation>
    </message>
    <message>
        <source>较上期 %@%@</source>
        <translation>vs période précédente %@%@</translation>
    </message>
    <message>
        <source>统计暂不可用，请切换周期重试。</source>
        <translation>Statistiques indisponibles. Changez de période pour réessayer.</translation>
    </message>
    <message>
        <source>累计佩戴时长</source>
        <translation>Port total</translation>
    </message>
    <message>
        <source>累计输出时长</source>
        <translation>Sortie totale</translation>
    </message>
    <message>
        <source>日均佩戴时长</source>
        <translation>Port moyen par jour</translation>
    </message>
    <message>
        <source>日均输出时长</source>
        <translation>Sortie moyenne par jour</translation>
    </message>
    <message>
        <source>有记录天数</source>
        <translation>Jours enregistrés</translation>
    </message>
    <message>
        <source>%lld 天</source>
        <translation>%lld j</translation>
    </message>
    <message>
        <source>个人纪录</source>
        <translation>Records personnels</translation>
    </message>
    <message>
        <source>单日佩戴最长</source>
        <translation>Plus longue journée portée</translation>
    </message>
    <message>
        <source>单日输出最长</source>
        <translation>Plus longue journée de sortie</translation>
    </message>
    <message>
        <source>单次佩戴最长</source>
        <translation>Plus longue session portée</translation>
    </message>
    <message>
        <source>单次输出最长</source>
        <translation>Plus longue session de sortie</translation>
    </message>
    <message>
        <source>连续记录最长</source>
        <translation>Plus longue série</translation>
    </message>
    <message>
        <source>单月佩戴最长</source>
        <translation>Plus long mois porté</translation>
    </message>
    <message>
        <source>单月输出最长</source>
        <translation>Plus long mois de sortie</translation>
    </message>
    <message>
        <source>用得最久的耳机</source>
        <translation>Casque le plus utilisé</translation>
    </message>
    <message>
        <source>戴得最久的耳机</source>
        <translation>Casque le plus porté</translation>
    </message>
    <message>
        <source>音量趋势</source>
        <translation>Tendance du volume</translation>
    </message>
    <message>
        <source>所选周期的累计佩戴时长</source>
        <translation>Port cumulé de la période choisie</translation>
    </message>
    <message>
        <source>所选周期的累计输出时长</source>
        <translation>Sortie cumulée de la période choisie</translation>
    </message>
    <message>
        <source>音量趋势，单位为 dB(A)</source>
        <translation>Tendance du volume en dB(A)</translation>
    </message>
    <message>
        <source>上一周期</source>
        <translation>Période précédente</translation>
    </message>
    <message>
        <source>下一周期</source>
        <translation>Période suivante</translation>
    </message>
    <message>
        <source>统计周期</source>
        <translation>Période des statistiques</translation>
    </message>
    <message>
        <source>各日期的佩戴时长，单位为小时</source>
        <translation>Port par date en heures</translation>
    </message>
    <message>
        <source>各日期的输出时长，单位为小时</source>
        <translation>Sortie par date en heures</translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <translation>
            <numerusform>jour</numerusform>
            <numerusform>jours</numerusform>
        </translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>无法读取这张照片，请重新选取。</source>
        <translation>Impossible de lire cette photo. Choisissez-en une autre.</translation>
    </message>
    <message>
        <source>未能抠出耳机，请换一张主体清晰、背景简单的照片。</source>
        <translation>Impossible de détourer le casque. Essayez une photo au sujet net et au fond simple.</translation>
    </message>
    <message>
        <source>未能旋转图片，请重试。</source>
        <translation>Impossible de faire pivoter l’image. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>未能抠出耳机，已保留原图。</source>
        <translation>Impossible de détourer le casque ; l’image d’origine a été conservée.</translation>
    </message>
    <message>
        <source>「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。</source>
        <translation>« %@ » sera retiré de la liste des casques et des statistiques. Avec la synchronisation iCloud, la suppression atteint aussi vos autres appareils. Les enregistrements d’origine sont conservés et peuvent être restaurés dans Réglages → Appareils supprimés.</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>设备图片</source>
        <translation>Image de l’appareil</translation>
    </message>
    <message>
        <source>删除耳机…</source>
        <translation>Supprimer le casque…</translation>
    </message>
    <message>
        <source>删除耳机</source>
        <translation>Supprimer le casque</translation>
    </message>
    <message>
        <source>删除耳机？</source>
        <translation>Supprimer le casque ?</translation>
    </message>
    <message>
        <source>卡片颜色</source>
        <translation>Couleur de la carte</translation>
    </message>
    <message>
        <source>机身颜色</source>
        <translation>Couleur du boîtier</translation>
    </message>
    <message>
        <source>电量显示样式</source>
        <translation>Style de batterie</translation>
    </message>
    <message>
        <source>累计统计</source>
        <translation>Historique compté</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>Tous les enregistrements</translation>
    </message>
    <message>
        <source>指定日期</source>
        <translation>À partir d’une date</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>搜索品牌或型号</source>
        <translation>Rechercher une marque ou un modèle</translation>
    </message>
    <message>
        <source>从型号目录选图</source>
        <translation>Choisir dans le catalogue</translation>
    </message>
    <message>
        <source>从型号目录选图…</source>
        <translation>Choisir dans le catalogue…</translation>
    </message>
    <message>
        <source>自定义图片…</source>
        <translation>Image personnalisée…</translation>
    </message>
    <message>
        <source>恢复默认图片</source>
        <translation>Rétablir l’image par défaut</translation>
    </message>
    <message>
        <source>自动抠图</source>
        <translation>Supprimer l’arrière-plan</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>Faire pivoter à gauche</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>Faire pivoter à droite</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>Traitement de l’image</translation>
    </message>
    <message>
        <source>无法处理图片</source>
        <translation>Impossible de traiter l’image</translation>
    </message>
    <message>
        <source>无法保存耳机设置</source>
        <translation>Impossible d’enregistrer les réglages du casque</translation>
    </message>
    <message>
        <source>无法删除耳机</source>
        <translation>Impossible de supprimer le casque</translation>
    </message>
    <message>
        <source>没有与“%@”相符的结果</source>
        <translation>Aucun résultat pour « %@ »</translation>
    </message>
    <message>
        <source>累计佩戴</source>
        <translation>Fois porté</translation>
    </message>
    <message>
        <source>累计输出</source>
        <translation>Sorties</translation>
    </message>
    <message>
        <source>第一次佩戴</source>
        <translation>Premier port</translation>
    </message>
    <message>
        <source>第一次输出</source>
        <translation>Première sortie</translation>
    </message>
    <message>
        <source>最近一次佩戴</source>
        <translation>Dernier port</translation>
    </message>
    <message>
        <source>最近一次输出</source>
        <translation>Dernière sortie</translation>
    </message>
    <message>
        <source>无法保存应用语言，已恢复原来的语言。</source>
        <translation>Impossible d’enregistrer la langue de l’app. La langue précédente a été rétablie.</translation>
    </message>
    <message>
        <source>无法保存此设置，已恢复原来的选择。</source>
        <translation>Impossible d’enregistrer ce réglage. Le choix précédent a été rétabli.</translation>
    </message>
    <message>
        <source>更改未能保存，已恢复为上次保存的设置。</source>
        <translation>Impossible d’enregistrer la modification. Les derniers réglages enregistrés ont été rétablis.</translation>
    </message>
    <message>
        <source>无法从密钥环读取配对码</source>
        <translation>Impossible de lire le code de jumelage dans le trousseau de clés</translation>
    </message>
    <message>
        <source>无法将配对码存入密钥环</source>
        <translation>Impossible d’enregistrer le code de jumelage dans le trousseau de clés</translation>
    </message>
    <message>
        <source>另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。</source>
        <translation>Un autre programme a réécrit le fichier de réglages de Hushtally (par exemple en remettant une copie plus ancienne). Les modifications faites depuis ne sont pas enregistrées. Quittez Hushtally et rouvrez-le.</translation>
    </message>
    <message>
        <source>设置文件已被其他程序更改</source>
        <translation>Le fichier de réglages a été modifié par un autre programme</translation>
    </message>
</context>
</TS>
