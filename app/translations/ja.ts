<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>システムに従う</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>フィルタ</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>16進数</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>1分未満</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>履歴の受信に失敗しました。iPhone で再試行してください</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone の履歴を受信しました</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>ローカルネットワークでの受信を開始できません</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>このコンピュータのコピーを消去できません</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>iPhone の履歴を受信中…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>iPhone からの送信を待っています</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線ヘッドフォン</translation>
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
        <translation>AirPods 4（ANC）</translation>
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
        <translation>AirPods 5（ワイヤレス充電ケース）</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1（USB-C）</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1（Lightning）</translation>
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
        <translation>AirPods Pro 2（MagSafe 充電ケース、USB-C）</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2（MagSafe 充電ケース、Lightning）</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple ヘルスケア</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac 出力</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>体調不良</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>ワクワク</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>ミッドナイト</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>スカイブルー</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>くやしい</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>穏やか</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>しあわせ</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>うれしい</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>ついてない</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>激怒</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>手動修正</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>退屈</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>スターライト</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>考えごと</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>不明なデバイス</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>スペースグレイ</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>イライラ</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>不安</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>絶好調</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>怒り</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>お疲れ</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>ピンク</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>パープル</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>ヘッドフォン（%@）</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>シルバー</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>悲しい</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>不明なヘッドフォン</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>前回の読み取り、%@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>ケース</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>右</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>リアルタイム</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>左</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>1時間ごと</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>バッテリー %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>バッテリーリング</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>バッテリーカプセル</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>ヘッドフォン</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>，</source>
        <translation>、</translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>現在のヘッドフォンは削除済み</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>このヘッドフォンの記録はオフ</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>このコンピュータの記録を読み込めません</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>現在この記録を保存できません</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>記録中 · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>再生待ち · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>ヘッドフォン出力を待機中</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>記録はオフ</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>記録を一時停止中</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@時間%@%@分</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld 分</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 分</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 分</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>分</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>記録を再開</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>Hushtally を開く</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>記録を一時停止</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>リスニング記録を読み込み中…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>ホワイト</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>サンプルデータ</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>統計</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>ヘッドフォンを編集</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>Hushtally を終了</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>%@ページの背景</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld%%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>固定ガウスぼかし</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>データ文字の色</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>画像を読み込めませんでした。読み取れる画像を選んでもう一度お試しください。</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>選択した画像を開けませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>正在验证 Hushtally %@ 的签名…</source>
        <translation>Hushtally %@ の署名を確認中…</translation>
    </message>
    <message>
        <source>正在安装 Hushtally %@…</source>
        <translation>Hushtally %@ をインストール中…</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>画像を変更…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>ぼかしの強さ</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>画像を読み込み中…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>背景画像</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>カスタム画像</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>スクロールでぼかす</translation>
    </message>
    <message>
        <source>检查 iCloud 账号</source>
        <translation>iCloud アカウントを確認</translation>
    </message>
    <message>
        <source>创建或读取同步区域</source>
        <translation>同期ゾーンを作成または読み込み</translation>
    </message>
    <message>
        <source>读取云端记录</source>
        <translation>クラウドの記録を読み込み</translation>
    </message>
    <message>
        <source>上传 %@</source>
        <translation>%@ をアップロード</translation>
    </message>
    <message>
        <source>请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。</source>
        <translation>システム設定で iCloud にサインインし、Hushtally に iCloud の使用を許可してください。</translation>
    </message>
    <message>
        <source>iCloud 账号已更改。为避免混合数据，请切回原账号后同步。</source>
        <translation>iCloud アカウントが変更されました。データが混ざらないよう、元のアカウントに戻してから同期してください。</translation>
    </message>
    <message>
        <source>云端数据版本无法读取，请更新 App 后重试。</source>
        <translation>クラウドデータのバージョンを読み取れません。App をアップデートしてから再試行してください。</translation>
    </message>
    <message>
        <source>其他设备正在修改数据，请稍后再次同步。</source>
        <translation>別のデバイスがデータを変更しています。しばらくしてから再度同期してください。</translation>
    </message>
    <message>
        <source>网络当前不可用。</source>
        <translation>現在ネットワークを利用できません。</translation>
    </message>
    <message>
        <source>CloudKit 容器标识无效或此 App 未启用该容器。</source>
        <translation>CloudKit コンテナの識別子が無効か、この App でコンテナが有効になっていません。</translation>
    </message>
    <message>
        <source>Apple iCloud 服务暂时繁忙，请重试。</source>
        <translation>Apple iCloud サービスが混み合っています。再試行してください。</translation>
    </message>
    <message>
        <source>设备未登录 iCloud。</source>
        <translation>このデバイスは iCloud にサインインしていません。</translation>
    </message>
    <message>
        <source>CloudKit 容器或权限未配置。</source>
        <translation>CloudKit コンテナまたは権限が設定されていません。</translation>
    </message>
    <message>
        <source>云端记录有并发修改。</source>
        <translation>クラウドの記録が同時に変更されました。</translation>
    </message>
    <message>
        <source>%@（%@，错误 %@）</source>
        <translation>%@（%@、エラー %@）</translation>
    </message>
    <message>
        <source>同步区域不存在，CloudKit schema 或区域尚未初始化。</source>
        <translation>同期ゾーンが存在しません。CloudKit のスキーマまたはゾーンがまだ初期化されていません。</translation>
    </message>
    <message>
        <source>%@失败（%@）：%@</source>
        <translation>%@に失敗しました（%@）：%@</translation>
    </message>
    <message>
        <source>%@失败 · CloudKit %@（%@）：%@</source>
        <translation>%@に失敗しました · CloudKit %@（%@）：%@</translation>
    </message>
    <message>
        <source>Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。</source>
        <translation>Hushtally %@ をダウンロードし、署名を確認しました。インストール後、次回の起動から使用されます。</translation>
    </message>
    <message>
        <source>Hushtally %@ 是最新版本。</source>
        <translation>Hushtally %@ は最新バージョンです。</translation>
    </message>
    <message>
        <source>Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。</source>
        <translation>Mac と iPhone では記録方法が異なるため、同じヘッドフォンが 2 枚のカードとして表示されることがあります。iPhone の「デバイス → 並べ替えと結合」で結合できます。</translation>
    </message>
    <message>
        <source>Mac 耳机输出</source>
        <translation>Mac のヘッドフォン出力</translation>
    </message>
    <message>
        <source>iCloud 暂无可匹配的耳机设置</source>
        <translation>iCloud にはまだ照合できるヘッドフォン設定がありません</translation>
    </message>
    <message>
        <source>iPhone 历史</source>
        <translation>iPhone の履歴</translation>
    </message>
    <message>
        <source>上次同步 %@</source>
        <translation>前回の同期: %@</translation>
    </message>
    <message>
        <source>上次同步</source>
        <translation>前回の同期</translation>
    </message>
    <message>
        <source>下次启动时将使用 Hushtally %@。</source>
        <translation>次回の起動から Hushtally %@ が使用されます。</translation>
    </message>
    <message>
        <source>与 iPhone 配对</source>
        <translation>iPhone とペアリング</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>取消配对</source>
        <translation>ペアリングを解除</translation>
    </message>
    <message>
        <source>只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。</source>
        <translation>アプリの実行中に Dock に表示されるアイコンだけを変更します。選択は次回の起動時に再び適用されます。</translation>
    </message>
    <message>
        <source>可从菜单栏的 Hushtally 图标打开设置。</source>
        <translation>メニューバーの Hushtally アイコンから設定を開けます。</translation>
    </message>
    <message>
        <source>同步到 iCloud</source>
        <translation>iCloud と同期</translation>
    </message>
    <message>
        <source>同步账户</source>
        <translation>同期アカウント</translation>
    </message>
    <message>
        <source>在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。</source>
        <translation>同じローカルネットワーク上の iPhone で Hushtally の設定を開き、「Mac と履歴を同期」をタップしてペアリングコードをペーストしてください。</translation>
    </message>
    <message>
        <source>型号 %@</source>
        <translation>モデル %@</translation>
    </message>
    <message>
        <source>复制配对码</source>
        <translation>ペアリングコードをコピー</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>プロフィール写真</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>局域网同步</source>
        <translation>ローカルネットワーク同期</translation>
    </message>
    <message>
        <source>已删除设备</source>
        <translation>削除したデバイス</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>最新の状態です</translation>
    </message>
    <message>
        <source>已配对设备</source>
        <translation>ペアリング済みのデバイス</translation>
    </message>
    <message>
        <source>应用图标</source>
        <translation>アプリアイコン</translation>
    </message>
    <message>
        <source>应用语言</source>
        <translation>アプリの言語</translation>
    </message>
    <message>
        <source>恢复 %@</source>
        <translation>%@ を復元</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>打开登录项设置</source>
        <translation>ログイン項目の設定を開く</translation>
    </message>
    <message>
        <source>播放 Aura 动效</source>
        <translation>Aura のアニメーションを再生</translation>
    </message>
    <message>
        <source>此电脑以软件绘制画面，Aura 保持静止。</source>
        <translation>このコンピュータは画面をソフトウェアで描画するため、Aura は静止したままです。</translation>
    </message>
    <message>
        <source>无法完成更新</source>
        <translation>アップデートを完了できませんでした</translation>
    </message>
    <message>
        <source>无法恢复耳机</source>
        <translation>ヘッドフォンを復元できませんでした</translation>
    </message>
    <message>
        <source>无法更改登录项设置</source>
        <translation>ログイン項目の設定を変更できませんでした</translation>
    </message>
    <message>
        <source>无法更改程序坞图标的显示状态</source>
        <translation>Dock アイコンの表示状態を変更できませんでした</translation>
    </message>
    <message>
        <source>显示菜单栏图标</source>
        <translation>メニューバーにアイコンを表示</translation>
    </message>
    <message>
        <source>暂无已删除的设备</source>
        <translation>削除したデバイスはありません</translation>
    </message>
    <message>
        <source>更新已安装</source>
        <translation>アップデートをインストールしました</translation>
    </message>
    <message>
        <source>有新版本可用</source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message>
        <source>检查更新…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>同期中…</translation>
    </message>
    <message>
        <source>清除 Mac 上的 iPhone 历史副本？</source>
        <translation>Mac 上の iPhone 履歴のコピーを消去しますか？</translation>
    </message>
    <message>
        <source>清除本机副本</source>
        <translation>ローカルのコピーを消去</translation>
    </message>
    <message>
        <source>玻璃样式</source>
        <translation>ガラスのスタイル</translation>
    </message>
    <message>
        <source>登录时启动 Hushtally</source>
        <translation>ログイン時に Hushtally を開く</translation>
    </message>
    <message>
        <source>登录项需要批准</source>
        <translation>ログイン項目の承認が必要です</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>今すぐ同期</translation>
    </message>
    <message>
        <source>等待同步</source>
        <translation>同期を待っています</translation>
    </message>
    <message>
        <source>自动下载并安装更新</source>
        <translation>アップデートを自動的にダウンロードしてインストール</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>アップデートを自動的に確認</translation>
    </message>
    <message>
        <source>蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。</source>
        <translation>Bluetooth および有線ヘッドフォンは、デフォルトで記録がオンです。Mac がヘッドフォンでオーディオを再生すると自動的に計測し、ウインドウを閉じても記録を続けます。</translation>
    </message>
    <message>
        <source>记录 %@</source>
        <translation>%@ を記録</translation>
    </message>
    <message>
        <source>记录 Mac 耳机输出</source>
        <translation>Mac のヘッドフォン出力を記録</translation>
    </message>
    <message>
        <source>请稍后再试。</source>
        <translation>後でもう一度お試しください。</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>选择要同步的耳机</source>
        <translation>同期するヘッドフォンを選択</translation>
    </message>
    <message>
        <source>隐藏程序坞图标</source>
        <translation>Dock アイコンを非表示</translation>
    </message>
    <message>
        <source>风格</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>%@ dB(A)</source>
        <translation>%@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 深度 %@ dB(A)</source>
        <translation>%@ · 低減量 %@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 环境 %@ · 降噪后 %@ dB(A)</source>
        <translation>%@ · 環境 %@ · 低減後 %@ dB(A)</translation>
    </message>
    <message>
        <source>%@–%@ 合计</source>
        <translation>%@–%@ 合計</translation>
    </message>
    <message>
        <source>24 小时分布</source>
        <translation>24時間の分布</translation>
    </message>
    <message>
        <source>佩戴时长占比</source>
        <translation>装着時間の割合</translation>
    </message>
    <message>
        <source>各小时的累计佩戴时长，单位为小时</source>
        <translation>各時間の累計装着時間（単位：時間）</translation>
    </message>
    <message>
        <source>在图表中选取时间查看明细</source>
        <translation>グラフで時刻を選ぶと詳細を表示します</translation>
    </message>
    <message>
        <source>已收到 iPhone 历史，但这次没有可读取的降噪样本。</source>
        <translation>iPhone の履歴を受け取りましたが、今回は読み取れるノイズ低減サンプルがありません。</translation>
    </message>
    <message>
        <source>平均降噪深度 %@ dB(A)</source>
        <translation>平均低減量 %@ dB(A)</translation>
    </message>
    <message>
        <source>悬停查看明细，单击固定或取消。</source>
        <translation>ポインタを合わせると詳細を表示、クリックで固定または解除します。</translation>
    </message>
    <message>
        <source>无有效音量记录</source>
        <translation>有効な音量記録はありません</translation>
    </message>
    <message>
        <source>本周期暂无耳机使用记录</source>
        <translation>この期間のヘッドフォン使用記録はありません</translation>
    </message>
    <message>
        <source>正在整理降噪样本…</source>
        <translation>ノイズ低減サンプルを整理しています…</translation>
    </message>
    <message>
        <source>此周期没有降噪样本。</source>
        <translation>この期間のノイズ低減サンプルはありません。</translation>
    </message>
    <message>
        <source>没有可配对的环境音量样本</source>
        <translation>対応する環境音量サンプルがありません</translation>
    </message>
    <message>
        <source>环境音量 %@ dB(A)</source>
        <translation>環境音量 %@ dB(A)</translation>
    </message>
    <message>
        <source>环境音量</source>
        <translation>環境音量</translation>
    </message>
    <message>
        <source>环境音量与降噪后音量</source>
        <translation>環境音量と低減後の音量</translation>
    </message>
    <message>
        <source>耳机使用情况</source>
        <translation>ヘッドフォンの使用状況</translation>
    </message>
    <message>
        <source>该小时无音量记录</source>
        <translation>この時間の音量記録はありません</translation>
    </message>
    <message>
        <source>还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。</source>
        <translation>ノイズ低減データをまだ受け取っていません。新しい iPhone App でヘルスケア記録を読み込んでから、もう一度送信してください。</translation>
    </message>
    <message>
        <source>降噪后音量 %@ dB(A)</source>
        <translation>低減後 %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪后音量</source>
        <translation>低減後の音量</translation>
    </message>
    <message>
        <source>降噪时长 %@</source>
        <translation>低減時間 %@</translation>
    </message>
    <message>
        <source>降噪深度 %@ dB(A)</source>
        <translation>低減量 %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪深度</source>
        <translation>ノイズ低減量</translation>
    </message>
    <message>
        <source>降噪深度走势</source>
        <translation>ノイズ低減の推移</translation>
    </message>
    <message>
        <source>音量分布</source>
        <translation>音量の分布</translation>
    </message>
    <message>
        <source>，单位为 dB(A)</source>
        <translation>（単位：dB(A)）</translation>
    </message>
    <message>
        <source>平均音量</source>
        <translation>平均音量</translation>
    </message>
    <message>
        <source>Apple 健康 · 有效音量记录</source>
        <translation>Apple ヘルスケア · 有効な音量記録</translation>
    </message>
    <message>
        <source>最长一次输出</source>
        <translation>最長の出力</translation>
    </message>
    <message>
        <source>最长连续佩戴</source>
        <translation>最長連続装着</translation>
    </message>
    <message>
        <source>输出次数</source>
        <translation>出力回数</translation>
    </message>
    <message>
        <source>佩戴次数</source>
        <translation>装着回数</translation>
    </message>
    <message numerus="yes">
        <source>次</source>
        <translation>
            <numerusform>回</numerusform>
        </translation>
    </message>
    <message>
        <source>平均每次 %@</source>
        <translation>1回あたり平均 %@</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>記録なし</translation>
    </message>
    <message>
        <source>低于 65 dB(A)</source>
        <translation>65 dB(A) 未満</translation>
    </message>
    <message>
        <source>占有效音量时长 %@</source>
        <translation>有効な音量時間の %@</translation>
    </message>
    <message>
        <source>累计时长走势</source>
        <translation>累計時間の推移</translation>
    </message>
    <message>
        <source>今天的累计聆听时长</source>
        <translation>今日の累計リスニング時間</translation>
    </message>
    <message>
        <source>最新记录截至 %@</source>
        <translation>最新の記録：%@</translation>
    </message>
    <message>
        <source>佩戴时间线</source>
        <translation>装着タイムライン</translation>
    </message>
    <message>
        <source>输出时间线</source>
        <translation>出力タイムライン</translation>
    </message>
    <message>
        <source>今天暂无记录</source>
        <translation>今日の記録はまだありません</translation>
    </message>
    <message>
        <source>悬停查看时段，点按固定</source>
        <translation>ポインタで時間帯を表示、クリックで固定</translation>
    </message>
    <message>
        <source>按来源查看全天的聆听时段</source>
        <translation>ソース別の1日のリスニング時間帯</translation>
    </message>
    <message>
        <source>今日心情 · %@</source>
        <translation>今日の気分 · %@</translation>
    </message>
    <message>
        <source>7 日分布</source>
        <translation>7 日間の分布</translation>
    </message>
    <message>
        <source>今天还没有聆听</source>
        <translation>今日はまだ聴いていません</translation>
    </message>
    <message>
        <source>今日聆听</source>
        <translation>今日のリスニング</translation>
    </message>
    <message>
        <source>今日概览</source>
        <translation>今日の概要</translation>
    </message>
    <message>
        <source>今天用得最多</source>
        <translation>今日最も使用</translation>
    </message>
    <message>
        <source>查看 %@ 详情</source>
        <translation>%@ の詳細を表示</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>画像を読み込めませんでした</translation>
    </message>
    <message>
        <source>正在加载图片</source>
        <translation>画像を読み込み中</translation>
    </message>
    <message>
        <source>分</source>
        <translation>分</translation>
    </message>
    <message>
        <source>对比最近 7 天的聆听节奏。</source>
        <translation>直近 7 日間のリスニングのリズムを比べます。</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>平均分贝</source>
        <translation>平均音量</translation>
    </message>
    <message>
        <source>总共</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>戴上耳机开始记录</source>
        <translation>ヘッドフォンを着けると記録が始まります</translation>
    </message>
    <message>
        <source>打开 App 同步一次即可</source>
        <translation>App を一度開いて同期してください</translation>
    </message>
    <message>
        <source>无记录天</source>
        <translation>記録なしの日</translation>
    </message>
    <message>
        <source>日均</source>
        <translation>1 日平均</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>期間</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>昨日</translation>
    </message>
    <message>
        <source>查看今日聆听时长、音量与 24 小时分布。</source>
        <translation>今日のリスニング時間、音量、24 時間の分布を表示します。</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>読み込み中…</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>過去 30 日</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>過去 7 日</translation>
    </message>
    <message>
        <source>近 7 天节奏</source>
        <translation>7 日間のリズム</translation>
    </message>
    <message>
        <source>还没有记录</source>
        <translation>まだ記録がありません</translation>
    </message>
    <message>
        <source>移除小组件</source>
        <translation>ウィジェットを削除</translation>
    </message>
    <message>
        <source>添加小组件</source>
        <translation>ウィジェットを追加</translation>
    </message>
    <message>
        <source>小</source>
        <translation>小</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>大</source>
        <translation>大</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>特大</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>%@ · 占 %@</source>
        <translation>%@ · 全体の %@</translation>
    </message>
    <message>
        <source>%@ · 总时长 %@</source>
        <translation>%@ · 合計 %@</translation>
    </message>
    <message>
        <source>%@–%@</source>
        <translation>%@–%@</translation>
    </message>
    <message numerus="yes">
        <source>%lld 个有记录日</source>
        <translation>
            <numerusform>記録のある日 %lld 日</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 副耳机</source>
        <translation>
            <numerusform>ヘッドフォン %lld 台</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 次</source>
        <translation>
            <numerusform>%lld 回</numerusform>
        </translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>你的耳机</source>
        <translation>あなたのヘッドフォン</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>历史记录未同步</source>
        <translation>履歴は同期されていません</translation>
    </message>
    <message>
        <source>已同步这副耳机的设置。</source>
        <translation>このヘッドフォンの設定は同期済みです。</translation>
    </message>
    <message>
        <source>平均 %@</source>
        <translation>平均 %@</translation>
    </message>
    <message>
        <source>恢复默认名称</source>
        <translation>デフォルトの名前に戻す</translation>
    </message>
    <message>
        <source>打开设置</source>
        <translation>設定を開く</translation>
    </message>
    <message>
        <source>播放设备排行</source>
        <translation>再生デバイスのランキング</translation>
    </message>
    <message>
        <source>无法保存播放设备名称</source>
        <translation>再生デバイスの名前を保存できません</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>表示名</translation>
    </message>
    <message>
        <source>暂无耳机</source>
        <translation>ヘッドフォンがありません</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>最長</translation>
    </message>
    <message>
        <source>本周期佩戴记录</source>
        <translation>この期間の装着記録</translation>
    </message>
    <message>
        <source>本周期暂无记录</source>
        <translation>この期間の記録はありません</translation>
    </message>
    <message>
        <source>本周期输出记录</source>
        <translation>この期間の出力記録</translation>
    </message>
    <message>
        <source>正在整理历史统计…</source>
        <translation>履歴の統計を整理中…</translation>
    </message>
    <message>
        <source>正在整理记录…</source>
        <translation>記録を整理中…</translation>
    </message>
    <message>
        <source>第 %lld / %lld 页</source>
        <translation>%lld / %lld ページ</translation>
    </message>
    <message>
        <source>累计聆听</source>
        <translation>累計リスニング</translation>
    </message>
    <message>
        <source>设备周期</source>
        <translation>デバイスの期間</translation>
    </message>
    <message>
        <source>近 30 天聆听时长</source>
        <translation>過去 30 日間のリスニング時間</translation>
    </message>
    <message>
        <source>近 30 天聆听趋势</source>
        <translation>過去 30 日間の傾向</translation>
    </message>
    <message>
        <source>连接耳机后，在设置里选择要记录的设备。</source>
        <translation>ヘッドフォンを接続したら、設定で記録するデバイスを選んでください。</translation>
    </message>
    <message>
        <source>重命名 %@</source>
        <translation>%@ の名前を変更</translation>
    </message>
    <message>
        <source>重命名播放设备</source>
        <translation>再生デバイスの名前を変更</translation>
    </message>
    <message>
        <source>重命名播放设备：%@</source>
        <translation>再生デバイスの名前を変更：%@</translation>
    </message>
    <message>
        <source>每月记录</source>
        <translation>月ごとの記録</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>今月</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>前の月</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>次の月</translation>
    </message>
    <message>
        <source>本月累计佩戴时长</source>
        <translation>今月の装着時間</translation>
    </message>
    <message>
        <source>本月累计输出时长</source>
        <translation>今月の出力時間</translation>
    </message>
    <message>
        <source>正在整理本月记录…</source>
        <translation>今月の記録を整理しています…</translation>
    </message>
    <message>
        <source>月记录暂不可用，请切换月份后重试</source>
        <translation>月の記録を利用できません。月を切り替えて再試行してください</translation>
    </message>
    <message>
        <source>正在读取当天记录…</source>
        <translation>その日の記録を読み込んでいます…</translation>
    </message>
    <message>
        <source>记录暂不可用</source>
        <translation>記録を利用できません</translation>
    </message>
    <message>
        <source>当天暂无耳机佩戴记录</source>
        <translation>この日のヘッドフォン装着記録はありません</translation>
    </message>
    <message>
        <source>当天暂无耳机输出记录</source>
        <translation>この日のヘッドフォン出力記録はありません</translation>
    </message>
    <message>
        <source>尚未到来</source>
        <translation>まだです</translation>
    </message>
    <message>
        <source>&lt;1分</source>
        <translation>&lt;1分</translation>
    </message>
    <message>
        <source>%d分</source>
        <translation>%d分</translation>
    </message>
    <message>
        <source>%d时%02d分</source>
        <translation>%d時間%02d分</translation>
    </message>
    <message>
        <source>心情 · %@ %@</source>
        <translation>気分 · %@ %@</translation>
    </message>
    <message numerus="yes">
        <source>佩戴 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>装着 %lld 回 · 最長 %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>输出 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>出力 %lld 回 · 最長 %@</numerusform>
        </translation>
    </message>
    <message>
        <source>聆听卡</source>
        <translation>リスニングカード</translation>
    </message>
    <message>
        <source>像一张卡面那样展示今天的聆听时长。</source>
        <translation>今日のリスニング時間をカードの券面のように表示します。</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>耳机排行</source>
        <translation>ヘッドフォンランキング</translation>
    </message>
    <message>
        <source>今日聆听时长与近 7 天使用最多的耳机。</source>
        <translation>今日のリスニング時間と、過去 7 日間で最も使ったヘッドフォン。</translation>
    </message>
    <message numerus="yes">
        <source>今日 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>今日 %lld 回 · 最長 %@</numerusform>
        </translation>
    </message>
    <message>
        <source>近 7 天耳机排行</source>
        <translation>過去 7 日間のヘッドフォンランキング</translation>
    </message>
    <message>
        <source>近 7 天还没有排行</source>
        <translation>過去 7 日間のランキングはまだありません</translation>
    </message>
    <message>
        <source>平均分贝调谐盘</source>
        <translation>平均デシベルチューナー</translation>
    </message>
    <message>
        <source>把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。</source>
        <translation>今日の平均デシベルをラジオのチューニングパネルに表示します。針は中央に固定され、目盛りが値に合わせて動きます。</translation>
    </message>
    <message>
        <source>今日平均</source>
        <translation>今日の平均</translation>
    </message>
    <message>
        <source>本月留声</source>
        <translation>今月の記録</translation>
    </message>
    <message>
        <source>回看本月每天的聆听时长。</source>
        <translation>今月の毎日のリスニング時間を振り返ります。</translation>
    </message>
    <message>
        <source>今天聆听最多的耳机</source>
        <translation>今日いちばん聴いたヘッドフォン</translation>
    </message>
    <message>
        <source>今日聆听总时长</source>
        <translation>今日の合計リスニング時間</translation>
    </message>
    <message>
        <source>今日聆听最多</source>
        <translation>今日いちばん</translation>
    </message>
    <message numerus="yes">
        <source>佩戴了 %lld 天</source>
        <translation>
            <numerusform>%lld 日装着</numerusform>
        </translation>
    </message>
    <message>
        <source>总聆听时长</source>
        <translation>合計リスニング時間</translation>
    </message>
    <message>
        <source>把主力耳机的累计聆听档案收进小组件。</source>
        <translation>メインのヘッドフォンのリスニング記録をウィジェットに。</translation>
    </message>
    <message>
        <source>指定耳机</source>
        <translation>指定のヘッドフォン</translation>
    </message>
    <message>
        <source>显示内容</source>
        <translation>表示内容</translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation>表示スタイル</translation>
    </message>
    <message>
        <source>极简数据</source>
        <translation>スポットライト</translation>
    </message>
    <message>
        <source>用耳机图案展示今日聆听时长，可切换显示样式。</source>
        <translation>ヘッドフォンの画像で今日のリスニング時間を表示。スタイルを切り替えられます。</translation>
    </message>
    <message>
        <source>耳机带</source>
        <translation>ヘッドフォンバンド</translation>
    </message>
    <message>
        <source>耳机档案</source>
        <translation>ヘッドフォンの記録</translation>
    </message>
    <message>
        <source>还没有聆听记录</source>
        <translation>まだリスニング記録がありません</translation>
    </message>
    <message>
        <source>选择显示今日聆听或总聆听时长。</source>
        <translation>今日のリスニングか合計リスニング時間を表示します。</translation>
    </message>
    <message>
        <source>选择耳机</source>
        <translation>ヘッドフォンを選択</translation>
    </message>
    <message>
        <source>长按小组件以选择耳机</source>
        <translation>ウィジェットを長押ししてヘッドフォンを選択</translation>
    </message>
    <message>
        <source>编辑小组件</source>
        <translation>ウィジェットを編集</translation>
    </message>
    <message>
        <source>正在整理…</source>
        <translation>整理中…</translation>
    </message>
    <message>
        <source>历史未同步</source>
        <translation>履歴未同期</translation>
    </message>
    <message>
        <source>第 %lld 副，共 %lld 副耳机</source>
        <translation>%lld 台目／全 %lld 台のヘッドフォン</translation>
    </message>
    <message>
        <source>耳机选择</source>
        <translation>ヘッドフォンの選択</translation>
    </message>
    <message>
        <source>上一副耳机</source>
        <translation>前のヘッドフォン</translation>
    </message>
    <message>
        <source>下一副耳机</source>
        <translation>次のヘッドフォン</translation>
    </message>
    <message>
        <source>周</source>
        <translation>週</translation>
    </message>
    <message>
        <source>月</source>
        <translation>月</translation>
    </message>
    <message>
        <source>年</source>
        <translation>年</translation>
    </message>
    <message>
        <source>聆听统计</source>
        <translation>リスニング統計</translation>
    </message>
    <message>
        <source>更新失败，仍显示 %@</source>
        <translation>更新に失敗しました。%@ を表示中</translation>
    </message>
    <message>
        <source>正在更新，当前显示 %@</source>
        <translation>更新中。%@ を表示中</translation>
    </message>
    <message>
        <source>较上期 %@%@</source>
        <translation>前期比 %@%@</translation>
    </message>
    <message>
        <source>统计暂不可用，请切换周期重试。</source>
        <translation>統計を利用できません。期間を切り替えて再試行してください。</translation>
    </message>
    <message>
        <source>累计佩戴时长</source>
        <translation>合計装着時間</translation>
    </message>
    <message>
        <source>累计输出时长</source>
        <translation>合計出力時間</translation>
    </message>
    <message>
        <source>日均佩戴时长</source>
        <translation>1日平均装着時間</translation>
    </message>
    <message>
        <source>日均输出时长</source>
        <translation>1日平均出力時間</translation>
    </message>
    <message>
        <source>有记录天数</source>
        <translation>記録のある日数</translation>
    </message>
    <message>
        <source>%lld 天</source>
        <translation>%lld 日</translation>
    </message>
    <message>
        <source>个人纪录</source>
        <translation>自己ベスト</translation>
    </message>
    <message>
        <source>单日佩戴最长</source>
        <translation>1日の最長装着</translation>
    </message>
    <message>
        <source>单日输出最长</source>
        <translation>1日の最長出力</translation>
    </message>
    <message>
        <source>单次佩戴最长</source>
        <translation>1回の最長装着</translation>
    </message>
    <message>
        <source>单次输出最长</source>
        <translation>1回の最長出力</translation>
    </message>
    <message>
        <source>连续记录最长</source>
        <translation>最長連続記録</translation>
    </message>
    <message>
        <source>单月佩戴最长</source>
        <translation>1か月の最長装着</translation>
    </message>
    <message>
        <source>单月输出最长</source>
        <translation>1か月の最長出力</translation>
    </message>
    <message>
        <source>用得最久的耳机</source>
        <translation>最も長く使ったヘッドフォン</translation>
    </message>
    <message>
        <source>戴得最久的耳机</source>
        <translation>最も長く装着したヘッドフォン</translation>
    </message>
    <message>
        <source>音量趋势</source>
        <translation>音量の推移</translation>
    </message>
    <message>
        <source>所选周期的累计佩戴时长</source>
        <translation>選択期間の累計装着時間</translation>
    </message>
    <message>
        <source>所选周期的累计输出时长</source>
        <translation>選択期間の累計出力時間</translation>
    </message>
    <message>
        <source>音量趋势，单位为 dB(A)</source>
        <translation>音量の推移（dB(A)）</translation>
    </message>
    <message>
        <source>上一周期</source>
        <translation>前の期間</translation>
    </message>
    <message>
        <source>下一周期</source>
        <translation>次の期間</translation>
    </message>
    <message>
        <source>统计周期</source>
        <translation>統計期間</translation>
    </message>
    <message>
        <source>各日期的佩戴时长，单位为小时</source>
        <translation>日付ごとの装着時間（時間）</translation>
    </message>
    <message>
        <source>各日期的输出时长，单位为小时</source>
        <translation>日付ごとの出力時間（時間）</translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <translation>
            <numerusform>日</numerusform>
        </translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>自動マッチ</translation>
    </message>
    <message>
        <source>无法读取这张照片，请重新选取。</source>
        <translation>この写真を読み込めません。別の写真を選んでください。</translation>
    </message>
    <message>
        <source>未能抠出耳机，请换一张主体清晰、背景简单的照片。</source>
        <translation>ヘッドフォンを切り抜けませんでした。被写体がはっきりして背景がシンプルな写真をお試しください。</translation>
    </message>
    <message>
        <source>未能旋转图片，请重试。</source>
        <translation>画像を回転できませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>未能抠出耳机，已保留原图。</source>
        <translation>ヘッドフォンを切り抜けなかったため、元の画像を残しました。</translation>
    </message>
    <message>
        <source>「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。</source>
        <translation>「%@」はヘッドフォンの一覧と統計から削除されます。iCloud 同期がオンの場合、削除はほかのデバイスにも同期されます。元の記録は残り、「設定 → 削除したデバイス」で復元できます。</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>外観</translation>
    </message>
    <message>
        <source>设备图片</source>
        <translation>デバイスの画像</translation>
    </message>
    <message>
        <source>删除耳机…</source>
        <translation>ヘッドフォンを削除…</translation>
    </message>
    <message>
        <source>删除耳机</source>
        <translation>ヘッドフォンを削除</translation>
    </message>
    <message>
        <source>删除耳机？</source>
        <translation>ヘッドフォンを削除しますか？</translation>
    </message>
    <message>
        <source>卡片颜色</source>
        <translation>カードの色</translation>
    </message>
    <message>
        <source>机身颜色</source>
        <translation>本体の色</translation>
    </message>
    <message>
        <source>电量显示样式</source>
        <translation>バッテリー表示スタイル</translation>
    </message>
    <message>
        <source>累计统计</source>
        <translation>統計の範囲</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>すべての記録</translation>
    </message>
    <message>
        <source>指定日期</source>
        <translation>指定した日から</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>開始日</translation>
    </message>
    <message>
        <source>搜索品牌或型号</source>
        <translation>ブランドまたはモデルを検索</translation>
    </message>
    <message>
        <source>从型号目录选图</source>
        <translation>モデルカタログから選ぶ</translation>
    </message>
    <message>
        <source>从型号目录选图…</source>
        <translation>モデルカタログから選ぶ…</translation>
    </message>
    <message>
        <source>自定义图片…</source>
        <translation>カスタム画像…</translation>
    </message>
    <message>
        <source>恢复默认图片</source>
        <translation>デフォルトの画像に戻す</translation>
    </message>
    <message>
        <source>自动抠图</source>
        <translation>背景を自動で除去</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>左に回転</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>右に回転</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>画像を処理中</translation>
    </message>
    <message>
        <source>无法处理图片</source>
        <translation>画像を処理できません</translation>
    </message>
    <message>
        <source>无法保存耳机设置</source>
        <translation>ヘッドフォンの設定を保存できません</translation>
    </message>
    <message>
        <source>无法删除耳机</source>
        <translation>ヘッドフォンを削除できません</translation>
    </message>
    <message>
        <source>没有与“%@”相符的结果</source>
        <translation>“%@”に一致する結果はありません</translation>
    </message>
    <message>
        <source>累计佩戴</source>
        <translation>累計装着回数</translation>
    </message>
    <message>
        <source>累计输出</source>
        <translation>累計出力回数</translation>
    </message>
    <message>
        <source>第一次佩戴</source>
        <translation>初回装着</translation>
    </message>
    <message>
        <source>第一次输出</source>
        <translation>初回出力</translation>
    </message>
    <message>
        <source>最近一次佩戴</source>
        <translation>最終装着</translation>
    </message>
    <message>
        <source>最近一次输出</source>
        <translation>最終出力</translation>
    </message>
    <message>
        <source>无法保存应用语言，已恢复原来的语言。</source>
        <translation>アプリの言語を保存できませんでした。以前の言語に戻しました。</translation>
    </message>
    <message>
        <source>无法保存此设置，已恢复原来的选择。</source>
        <translation>この設定を保存できませんでした。以前の選択に戻しました。</translation>
    </message>
    <message>
        <source>更改未能保存，已恢复为上次保存的设置。</source>
        <translation>変更を保存できませんでした。最後に保存した設定に戻しました。</translation>
    </message>
    <message>
        <source>无法从密钥环读取配对码</source>
        <translation>キーリングからペアリングコードを読み取れません</translation>
    </message>
    <message>
        <source>无法将配对码存入密钥环</source>
        <translation>ペアリングコードをキーリングに保存できません</translation>
    </message>
    <message>
        <source>另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。</source>
        <translation>別のプログラムが Hushtally の設定ファイルを書き換えました（古いコピーを戻した場合など）。それ以降の変更は保存されません。Hushtally を終了して、もう一度開いてください。</translation>
    </message>
    <message>
        <source>设置文件已被其他程序更改</source>
        <translation>設定ファイルが別のプログラムによって変更されました</translation>
    </message>
</context>
</TS>
