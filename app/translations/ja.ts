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
        <translation>AirPods Max 1 (USB-C)</translation>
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
</context>
</TS>
